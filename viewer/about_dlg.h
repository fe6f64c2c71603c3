// The About box: ProjectRCVersion reads the version block built into the program, and
// NesbarAboutDlg shows the icon, the version line and the legal notice from it.
#pragma once

#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>

#include "resources/resources.h"

class QLabel;

class ProjectRCVersion {
 public:
  // Reads the version block at `resource` (the program's own by default).
  explicit ProjectRCVersion(const char* resource = kVersionResourcePath);
  ~ProjectRCVersion() = default;
  ProjectRCVersion(const ProjectRCVersion&) = delete;
  ProjectRCVersion& operator=(const ProjectRCVersion&) = delete;

  // Each points `text` at the entry inside the block and returns true, or returns false when
  // there is no block or no such entry.
  bool GetProductName(const char*& text) const { return GetString("ProductName", text); }
  bool GetProductVersion(const char*& text) const { return GetString("ProductVersion", text); }
  bool GetLegalNotice(const char*& text) const { return GetString("LegalCopyright", text); }

  bool HasVersionData() const { return VersionData != nullptr; }
  uint32_t TranslationValue() const { return Translation; }

 private:
  bool GetString(const char* key, const char*& text) const;
  // The value of `query` in the block, as the version API answers it.
  bool Query(const std::string& query, const char*& value) const;

  uint32_t Translation = 0;  // language in the high half, code page in the low half
  std::unique_ptr<std::string> VersionData;
};

class NesbarAboutDlg : public QDialog {
  Q_OBJECT

 public:
  // `resource`: the version block to show (the program's own by default).
  explicit NesbarAboutDlg(QWidget* parent, const char* resource = kVersionResourcePath);

  QString VersionLine() const;
  QString LegalNotice() const;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void SetupWindow();

  const char* resource_;
  QLabel* version_ = nullptr;  // control 1103
  QLabel* legal_ = nullptr;    // control 1102
  bool set_up_ = false;
};
