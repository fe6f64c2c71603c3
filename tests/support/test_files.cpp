/*
 * Makes and removes temporary folders, finds the real test files and moves whole files to and from
 * memory as bytes.
 */
#include "tests/support/test_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "lumora-test-XXXXXX").string();
  // mkdtemp writes the name it chose over the X's in place, so tmpl holds the real path
  // afterwards.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  // With an error code a failed removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TestDataDir() {
  std::filesystem::path dir(LUMORA_TESTDATA_DIR);
  std::error_code ec;
  return std::filesystem::is_directory(dir, ec) ? dir : std::filesystem::path();
}

bool TestDataRequired() {
  const char* required = std::getenv("LUMORA_TESTDATA_REQUIRED");
  // Unset, empty and "0" mean no; any other value, even "false", means yes.
  return required && *required && std::string(required) != "0";
}

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
