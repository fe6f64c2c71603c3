// The end of a Qt test program: waits until the painting pool's threads have fully ended.
// The application joins them as it goes, but a joined thread still frees its Qt thread record
// on its way out; under load the leak check at exit could run first and report that record.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

inline bool QtPoolThreadsRunning() {
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name == "Thread (pooled)") return true;
  }
  return false;
}

// Call after the QApplication is gone; returns `status`.
inline int QtThreadsEnded(int status) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (QtPoolThreadsRunning() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return status;
}
