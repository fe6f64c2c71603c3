// Collects the outcome of a dialog's settings writes and tells the user once when some failed.
#pragma once

#include <string>

class SettingsWriteReport {
 public:
  explicit SettingsWriteReport(std::string ini_path) : ini_path_(std::move(ini_path)) {}
  // Records one write's result and passes it on.
  bool operator()(bool written) {
    failed_ = failed_ || !written;
    return written;
  }
  bool Failed() const { return failed_; }
  // Shows the box naming the settings file when some write failed; true when all succeeded.
  bool ReportOnce() const;

 private:
  std::string ini_path_;
  bool failed_ = false;
};
