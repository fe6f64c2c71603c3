// Temporary folders and the shared folder of real test files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A fresh folder removed with everything in it at destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// The real test files folder (../shared/testdata beside the source tree), or "" when absent.
std::filesystem::path TestDataDir();
// Skips the current test with a clear message when the real test files are absent; fails it
// instead when LUMORA_TESTDATA_REQUIRED is set (as CI sets it), so that they cannot go missing
// unnoticed.
bool TestDataRequired();
#define LUMORA_REQUIRE_TESTDATA()                                                      \
  do {                                                                                 \
    if (!TestDataDir().empty()) break;                                                 \
    if (TestDataRequired())                                                            \
      GTEST_FAIL() << "real test files not found at " LUMORA_TESTDATA_DIR              \
                   << " (LUMORA_TESTDATA_REQUIRED is set)";                            \
    GTEST_SKIP() << "real test files not found at " LUMORA_TESTDATA_DIR;               \
  } while (0)

std::vector<uint8_t> ReadAll(const std::string& path);
void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes);
