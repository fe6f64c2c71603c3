// The batch conversion dialog: the input pane (volume, folder, file type and the files of that
// type) and the output pane (volume, folder, format, image part, resizing); its convert button
// runs the engine on worker threads while a gauge shows the progress and can cancel.
#pragma once

#include <QDialog>
#include <QStringList>
#include <atomic>
#include <memory>
#include <string>

#include "convert/engine.h"
#include "convert/gui/folder_panes.h"
#include "settings/gui/dialog_layout.h"
#include "settings/view_settings.h"

class QComboBox;
class QFileSystemWatcher;
class QTimer;
class QListWidget;
class QLabel;
class TDispGauge1Dlg;

// What the dialog needs of the program around it.
struct ConvertDialogContext {
  std::string ini_path;              // the settings file
  std::string program_dir;           // where the movie palette file lies
  int show_toolbar = 1;              // shown, locked, in the settings dialog
  int jobs = 0;                      // worker threads; 0: the machine's cores
  std::vector<std::string> volumes;  // empty: this machine's
  std::string current_folder;        // empty: the process's current folder
  QString bus_name;                  // D-Bus connection of the gauge; empty: the session bus
};

// One entry of the file-type box; the patterns are the engine's (NameMatchesFileType).
struct FileTypeEntry {
  const char* text;
  bool cut_enabled;  // check box 717
  bool needs_gif;    // offered only with the GIF library bound
};
// One output-format radio button; its index is the OutputFormat value.
struct OutputFormatEntry {
  int id;
  const char* text;
  int x, y, w, h;
};

class TImgChage1Dlg : public QDialog {
  Q_OBJECT

 public:
  enum ControlId {
    idInputFolder = 703,
    idInputDrive = 704,
    idFiles = 705,
    idFileType = 706,
    idOutputFolder = 707,
    idOutputDrive = 708,
    idOutputFolders = 709,
    idConvert = 713,
    idBmp = 714,
    idJpeg = 715,
    idCut = 717,
    idInputFolders = 718,
    idSettings = 719,
    idResize = 720,
    idResizeRate = 721,
    idPng = 722,
    idResizeFilter = 723,
  };

  TImgChage1Dlg(QWidget* parent, const char* resource, const TViewSettings& settings,
                ConvertDialogContext context);
  ~TImgChage1Dlg() override;

  // The dialog's fields.
  const ConversionOptions& Options() const { return options_; }
  const TViewSettings& Settings() const { return options_.Settings; }
  bool Running() const { return running_; }
  // True while any conversion dialog runs a conversion (the viewer must not close then).
  static bool AnyRunning();
  TDispGauge1Dlg* Gauge() const { return gauge_; }

  // The handlers, for the viewer's and the tests' use as the dialog's controls call them.
  void RunConversion();
  void NavigateInput();
  void NavigateOutput();
  void RefreshFileList();
  void UmGaugeCancel(int wparam, int lparam);
  // What a change on disk of a shown folder triggers (after a short pause).
  void FoldersChanged();

 signals:
  void runStarted();
  void runFinished();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  void BuildControls();
  void SetupWindow();
  void SetupFolders();
  void ReadSection();
  bool SaveSection();
  void FillFolderList(QListWidget* list, const std::string& folder);
  void SelectVolume(QComboBox* box, const std::string& folder);
  std::string SelectedVolume(QComboBox* box, const std::string& shown);
  void Navigate(QComboBox* drive, QListWidget* folders, QLabel* label, bool input);
  void ShowFolder(QLabel* label, const std::string& folder);
  std::string FolderOf(const QLabel* label) const;
  void SetCutEnabledForType();
  void SetRunning(bool on);
  // Lists again what the shown folders hold now (after a change on disk), keeping selections.
  void RefreshPanes();
  void WatchShownFolders();
  void OpenSettings();
  void ExecuteRun(const std::vector<std::string>& names);

  ConversionOptions options_;
  ConvertDialogContext context_;
  FolderState folders_;
  DialogControls controls_;
  std::atomic<int> CancelRequested{0};
  TDispGauge1Dlg* gauge_ = nullptr;
  bool running_ = false;
  bool set_up_ = false;
  QFileSystemWatcher* watcher_ = nullptr;
  QTimer* refresh_ = nullptr;
};

// The tables behind the type box and the format buttons, in the order of their values.
std::span<const FileTypeEntry> ConvertFileTypes();
std::span<const OutputFormatEntry> ConvertOutputFormats();
// The controls of the resource in tab order, without the output-format buttons.
std::span<const ControlRow> ConvertDialogControls();
