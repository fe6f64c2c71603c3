// The slide-show settings dialog: order, place, interval, effect, Photo CD size, files or a
// folder, and the file list. OK stores; Run stores and starts the show while the dialog stays.
#pragma once

#include <QDialog>
#include <string>

#include "settings/gui/dialog_layout.h"
#include "settings/view_settings.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QListWidget;
class SlideBrowser;

class TSlideSetDlg : public QDialog {
  Q_OBJECT

 public:
  // `settings` is the viewer's record: edited as a copy, written back by OK and Run.
  TSlideSetDlg(QWidget* parent, const char* resource, TViewSettings* settings,
               const std::string& ini_path, SlideBrowser& browser, bool gif_bound);

  // The key the next file added goes under.
  int NextListKey() const { return next_key_; }

  void CmOk();
  void CmBrowse();
  void CmDelete();
  void CmRun();

 signals:
  // UM_RUNSLIDESHOW to the parent: connect it directly, so that it runs as a sent message.
  void runSlideShow();

 private:
  void BuildControls();
  void SetupFromSettings();
  void Store();
  void AddFile(const std::string& path);
  int Checked(QButtonGroup* group) const;
  void Check(QButtonGroup* group, int id);

  DialogControls controls_;
  TViewSettings* settings_;
  TViewSettings copy_;
  std::string ini_;
  SlideBrowser& browser_;
  bool gif_bound_;
  int next_key_ = 1;
  QButtonGroup* order_ = nullptr;
  QButtonGroup* place_ = nullptr;
  QButtonGroup* pcd_ = nullptr;
  QButtonGroup* select_ = nullptr;
  QLineEdit* seconds_ = nullptr;
  QLineEdit* dir_ = nullptr;
  QComboBox* effect_ = nullptr;
  QListWidget* list_ = nullptr;
};
