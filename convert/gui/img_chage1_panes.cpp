// The conversion dialog's two panes: which volume and folder each shows, the folder and file
// lists they hold, and going into another folder, kept up to date with changes on disk.
#include <QAbstractButton>
#include <QComboBox>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <set>

#include "convert/gui/convert_gui_texts.h"
#include "convert/gui/img_chage1_dlg.h"
#include "platform/message_box.h"

// Points the watcher at the two folders the panes show now. The old directories are dropped first,
// or folders left earlier would go on raising changes; Qt warns about removePaths with an empty
// list, hence the check. An empty path, as a pane has before its first folder, is not added.
void TImgChage1Dlg::WatchShownFolders() {
  if (!watcher_->directories().isEmpty()) watcher_->removePaths(watcher_->directories());
  for (int id : {idInputFolder, idOutputFolder}) {
    const std::string folder = FolderOf(controls_.Get<QLabel>(id));
    if (!folder.empty()) watcher_->addPath(QString::fromStdString(folder));
  }
}

// A change that comes during a run just restarts the timer, since the lists must stay as they are
// while the run works.
void TImgChage1Dlg::FoldersChanged() {
  if (running_) {
    refresh_->start();  // after the run
    return;
  }
  RefreshPanes();
}

void TImgChage1Dlg::RefreshPanes() {
  auto* input = controls_.Get<QLabel>(idInputFolder);
  auto* output = controls_.Get<QLabel>(idOutputFolder);
  // A shown folder that has gone gives way to its nearest parent that still exists.
  for (QLabel* label : {input, output}) {
    std::string folder = FolderOf(label);
    // Each "[..]" step goes one folder up, so with /a/b/c shown and b deleted the pane ends at /a.
    // The loop stops at "/" or at an empty path even if that cannot be entered.
    while (!folder.empty() && folder != "/" && !EnterableFolder(folder))
      folder = JoinFolderEntry(folder, "[..]");
    if (folder != FolderOf(label)) {
      ShowFolder(label, folder);
      (label == input ? options_.InputDir : options_.OutputDir) = folder;
    }
  }
  auto* files = controls_.Get<QListWidget>(idFiles);
  // The selection is remembered by file name because RefreshFileList empties the list and row
  // numbers shift when files come or go. A name no longer in the folder simply drops out of the
  // selection.
  std::set<QString> selected;
  for (const QListWidgetItem* item : files->selectedItems()) selected.insert(item->text());
  RefreshFileList();
  for (int row = 0; row < files->count(); ++row)
    if (selected.count(files->item(row)->text())) files->item(row)->setSelected(true);
  // The input pane's folder list was refilled by RefreshFileList; the output pane's has to be done
  // here.
  FillFolderList(controls_.Get<QListWidget>(idOutputFolders), FolderOf(output));
  WatchShownFolders();
}

void TImgChage1Dlg::SetupFolders() {
  auto* input_drive = controls_.Get<QComboBox>(idInputDrive);
  auto* output_drive = controls_.Get<QComboBox>(idOutputDrive);
  auto* input_label = controls_.Get<QLabel>(idInputFolder);
  auto* output_label = controls_.Get<QLabel>(idOutputFolder);
  // With no stored folders both panes start on the current volume. The output label is still
  // without a path then, so NavigateOutput takes its folder from the drive box, which must be set
  // before the call.
  if (options_.InputDir.empty() && options_.OutputDir.empty()) {
    const std::string volume = folders_.CurrentVolume();
    SelectVolume(input_drive, volume);
    SelectVolume(output_drive, volume);
    options_.InputDir = volume;
    ShowFolder(input_label, volume);
    RefreshFileList();
    NavigateOutput();
    return;
  }
  SelectVolume(input_drive, options_.InputDir);
  ShowFolder(input_label, options_.InputDir);
  if (folders_.ChangeFolder(options_.InputDir)) {
    RefreshFileList();
  } else {
    lm_message_box(convert_gui_text::kInvalidInput, convert_gui_text::kInvalidCaption, LM_MB_OK);
    const std::string root = folders_.CurrentVolume();
    SelectVolume(input_drive, root);
    ShowFolder(input_label, root);
    // The invalid folder is not kept: a run would store it again.
    options_.InputDir = root;
    RefreshFileList();
  }
  SelectVolume(output_drive, options_.OutputDir);
  ShowFolder(output_label, options_.OutputDir);
  if (folders_.ChangeFolder(options_.OutputDir)) {
    FillFolderList(controls_.Get<QListWidget>(idOutputFolders), options_.OutputDir);
  } else {
    lm_message_box(convert_gui_text::kInvalidOutput, convert_gui_text::kInvalidCaption, LM_MB_OK);
    SelectVolume(output_drive, folders_.CurrentVolume());
    // The empty path makes Navigate enter the volume picked in the box instead of joining a list
    // entry to the invalid folder; NavigateOutput then stores the folder reached in OutputDir.
    ShowFolder(output_label, "");
    NavigateOutput();
  }
}

void TImgChage1Dlg::ShowFolder(QLabel* label, const std::string& folder) {
  // The label keeps the whole path; it shows as much of it as fits, the middle elided.
  label->setProperty("path", QString::fromStdString(folder));
  const QString text = QString::fromStdString(folder);
  label->setText(label->fontMetrics().elidedText(text, Qt::ElideMiddle, label->width()));
  label->setToolTip(text);
}

// Reads the path ShowFolder stored, not the label's text, which may be elided and is then no
// usable path. A label that was given no path yields an empty string.
std::string TImgChage1Dlg::FolderOf(const QLabel* label) const {
  return label->property("path").toString().toStdString();
}

void TImgChage1Dlg::SelectVolume(QComboBox* box, const std::string& folder) {
  // A volume missing from the box gives findText's -1, which leaves the box with nothing selected;
  // SelectedVolume covers that case.
  box->setCurrentIndex(
      box->findText(QString::fromStdString(folders_.VolumeOf(NormalFolder(folder)))));
}

std::string TImgChage1Dlg::SelectedVolume(QComboBox* box, const std::string& shown) {
  // With nothing selected in the box, the volume is taken from the folder the pane shows.
  if (box->currentIndex() < 0) return folders_.VolumeOf(shown);
  return box->currentText().toStdString();
}

void TImgChage1Dlg::FillFolderList(QListWidget* list, const std::string& folder) {
  list->clear();
  QStringList items;
  for (const std::string& e : FolderEntries(folder)) items << QString::fromStdString(e);
  list->addItems(items);
}

void TImgChage1Dlg::SetCutEnabledForType() {
  const int t = options_.FileType;
  const auto file_types = ConvertFileTypes();
  // RefreshFileList stores -1 when no type is chosen, so the index is checked before the table is
  // read; an unknown type leaves the cut box enabled.
  const bool known = t >= 0 && t < static_cast<int>(file_types.size());
  auto* cut = controls_.Get<QAbstractButton>(idCut);
  // Only the enabled state changes; the check mark stays for the engine to read.
  const bool enabled = !known || file_types[static_cast<size_t>(t)].cut_enabled;
  if (cut->isEnabled() != enabled) cut->setEnabled(enabled);
}

void TImgChage1Dlg::RefreshFileList() {
  if (running_) return;
  for (const OutputFormatEntry& f : ConvertOutputFormats())
    controls_.Get<QAbstractButton>(f.id)->setEnabled(true);
  auto* types = controls_.Get<QComboBox>(idFileType);
  // The type comes from the entry's data, not its position in the box. It must be stored before
  // SetCutEnabledForType, which reads it from the options.
  options_.FileType = types->currentIndex() < 0 ? -1 : types->currentData().toInt();
  SetCutEnabledForType();
  const std::string folder = FolderOf(controls_.Get<QLabel>(idInputFolder));
  auto* files = controls_.Get<QListWidget>(idFiles);
  files->clear();
  QStringList items;
  for (const std::string& name : MatchingFiles(folder, options_.FileType))
    items << QString::fromStdString(name);
  files->addItems(items);
  FillFolderList(controls_.Get<QListWidget>(idInputFolders), folder);
}

// Moves one pane to the list entry or drive chosen and brings its label, box, lists and stored
// folder into line. On the shown volume a selected entry is joined to the path, so "[..]" in
// /home/a leads to /home; on another volume the pane takes that volume's current folder.
void TImgChage1Dlg::Navigate(QComboBox* drive, QListWidget* list, QLabel* label, bool input) {
  if (running_) return;
  const std::string shown = FolderOf(label);
  const std::string d = SelectedVolume(drive, shown);
  std::string target = shown;
  if (!shown.empty() && d == folders_.VolumeOf(NormalFolder(shown))) {
    folders_.ChangeVolume(d);
    // A Qt list can have a current item that is not selected, so both are checked; without a
    // selected entry the target stays the shown folder.
    if (const QListWidgetItem* item = list->currentItem(); item && item->isSelected())
      target = JoinFolderEntry(shown, item->text().toStdString());
  } else if (folders_.ChangeVolume(d)) {
    target = folders_.CurrentFolder();
  } else {
    // The new volume could not be entered: the box goes back to the shown folder's volume and the
    // target stays as it was.
    SelectVolume(drive, shown);
  }
  // A folder that has gone leaves the pane where it was, or where something still exists.
  if (!folders_.ChangeFolder(target) && !shown.empty()) folders_.ChangeFolder(shown);
  // The folder actually reached is read back, which may differ from the target. The label has to
  // get it before RefreshFileList runs, because that reads its folder from the label.
  const std::string now = folders_.CurrentFolder();
  ShowFolder(label, now);
  SelectVolume(drive, now);
  if (input) {
    RefreshFileList();
    options_.InputDir = now;
  } else {
    FillFolderList(controls_.Get<QListWidget>(idOutputFolders), now);
    options_.OutputDir = now;
  }
  WatchShownFolders();
}

void TImgChage1Dlg::NavigateInput() {
  Navigate(controls_.Get<QComboBox>(idInputDrive), controls_.Get<QListWidget>(idInputFolders),
           controls_.Get<QLabel>(idInputFolder), true);
}

void TImgChage1Dlg::NavigateOutput() {
  Navigate(controls_.Get<QComboBox>(idOutputDrive), controls_.Get<QListWidget>(idOutputFolders),
           controls_.Get<QLabel>(idOutputFolder), false);
}
