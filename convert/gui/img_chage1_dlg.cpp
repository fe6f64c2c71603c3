#include "convert/gui/img_chage1_dlg.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileSystemWatcher>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>

#include "convert/gui/conversion_run.h"
#include "convert/gui/convert_gui_texts.h"
#include "convert/gui/disp_gauge1_dlg.h"
#include "convert/output_file.h"
#include "convert/output_names.h"
#include "image/gif_library.h"
#include "platform/message_box.h"
#include "platform/volumes.h"
#include "resources/ui_text.h"
#include "settings/gui/centre_on_desktop.h"
#include "settings/gui/settings_write_report.h"
#include "settings/gui/sys_conf_set_dlg.h"
#include "settings/profile.h"
#include "settings/settings_keys.h"

namespace {

using K = ControlKind;
using D = TImgChage1Dlg;

// 14 units taller than the resource: the resize filter box sits below the rate.
constexpr int kDialogWidth = 258, kDialogHeight = 206;
constexpr int kRateChars = 3;  // typed into 721

// Enter in a folder list or a volume box enters the folder, as a double click does, instead
// of reaching the default button and converting.
class EnterNavigates : public QObject {
 public:
  EnterNavigates(QObject* parent, std::function<void()> navigate)
      : QObject(parent), navigate_(std::move(navigate)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    navigate_();
    return true;
  }

 private:
  std::function<void()> navigate_;
};

std::string CurrentFolderOfProcess() {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::current_path(ec);
  return ec ? std::string("/") : p.string();
}

}  // namespace

TImgChage1Dlg::TImgChage1Dlg(QWidget* parent, const char* resource, const TViewSettings& settings,
                             ConvertDialogContext context)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      context_(std::move(context)),
      folders_(
          context_.volumes.empty() ? SystemVolumes() : context_.volumes,
          context_.current_folder.empty() ? CurrentFolderOfProcess() : context_.current_folder) {
  setObjectName(QString::fromUtf8(resource));
  options_.Settings = settings;
  options_.ProgramDir = context_.program_dir;
  options_.NameFileInBoxes = true;  // a box alone on the screen does not say which file it is
  ReadSection();
  setWindowTitle(QTr(convert_gui_text::kDialogCaption));
  setFont(GothicDialogFont());
  BuildControls();
  watcher_ = new QFileSystemWatcher(this);
  refresh_ = new QTimer(this);
  refresh_->setSingleShot(true);
  refresh_->setInterval(150);
  connect(watcher_, &QFileSystemWatcher::directoryChanged, refresh_, qOverload<>(&QTimer::start));
  connect(refresh_, &QTimer::timeout, this, &TImgChage1Dlg::FoldersChanged);
  SetupWindow();
  WatchShownFolders();
}

void TImgChage1Dlg::WatchShownFolders() {
  if (!watcher_->directories().isEmpty()) watcher_->removePaths(watcher_->directories());
  for (int id : {idInputFolder, idOutputFolder}) {
    const std::string folder = FolderOf(controls_.Get<QLabel>(id));
    if (!folder.empty()) watcher_->addPath(QString::fromStdString(folder));
  }
}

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
    while (!folder.empty() && folder != "/" && !EnterableFolder(folder))
      folder = JoinFolderEntry(folder, "[..]");
    if (folder != FolderOf(label)) {
      ShowFolder(label, folder);
      (label == input ? options_.InputDir : options_.OutputDir) = folder;
    }
  }
  auto* files = controls_.Get<QListWidget>(idFiles);
  std::set<QString> selected;
  for (const QListWidgetItem* item : files->selectedItems()) selected.insert(item->text());
  RefreshFileList();
  for (int row = 0; row < files->count(); ++row)
    if (selected.count(files->item(row)->text())) files->item(row)->setSelected(true);
  FillFolderList(controls_.Get<QListWidget>(idOutputFolders), FolderOf(output));
  WatchShownFolders();
}

TImgChage1Dlg::~TImgChage1Dlg() {
  delete gauge_;
}

void TImgChage1Dlg::ReadSection() {
  const TProfile p(ini::kSectionConvert, context_.ini_path);
  options_.FileType = p.GetInt(ini::kKeyFileType, ini::kDefaultFileType);
  options_.OutputFormat = p.GetInt(ini::kKeyOutputFormat, ini::kDefaultOutputFormat);
  options_.CutImage = p.GetInt(ini::kKeyCutImage, ini::kDefaultCutImage);
  p.GetString(ini::kKeyInputDir, options_.InputDir);
  p.GetString(ini::kKeyOutputDir, options_.OutputDir);
  options_.ResizeOn = p.GetInt(ini::kKeyResizeOn, ini::kDefaultResizeOn);
  options_.ResizeRate = p.GetInt(ini::kKeyResizeRate, ini::kDefaultResizeRate);
  options_.ResizeFilter = p.GetInt(ini::kKeyResizeFilter, ini::kDefaultResizeFilter);
}

bool TImgChage1Dlg::SaveSection() {
  const TProfile p(ini::kSectionConvert, context_.ini_path);
  SettingsWriteReport written(context_.ini_path);
  written(p.WriteInt(ini::kKeyFileType, options_.FileType));
  written(p.WriteInt(ini::kKeyOutputFormat, options_.OutputFormat));
  written(p.WriteInt(ini::kKeyCutImage, options_.CutImage));
  written(p.WriteString(ini::kKeyInputDir, options_.InputDir));
  written(p.WriteString(ini::kKeyOutputDir, options_.OutputDir));
  written(p.WriteInt(ini::kKeyResizeOn, options_.ResizeOn));
  written(p.WriteInt(ini::kKeyResizeRate, options_.ResizeRate));
  written(p.WriteInt(ini::kKeyResizeFilter, options_.ResizeFilter));
  return written.ReportOnce();
}

void TImgChage1Dlg::BuildControls() {
  const DialogUnits du(font());
  setFixedSize(du.X(kDialogWidth), du.Y(kDialogHeight));
  const auto rows = ConvertDialogControls();
  std::vector<ControlRow> controls(rows.begin(), rows.end());
  const auto group =
      std::find_if(controls.begin(), controls.end(), [](auto& c) { return c.id == 716; });
  size_t at = static_cast<size_t>(group - controls.begin()) + 1;
  for (const OutputFormatEntry& f : ConvertOutputFormats())
    controls.insert(controls.begin() + static_cast<ptrdiff_t>(at++),
                    ControlRow{f.id, K::kRadio, f.text, f.x, f.y, f.w, f.h});
  controls_.Build(this, controls, du);
  for (const OutputFormatEntry& f : ConvertOutputFormats())
    controls_.Get<QAbstractButton>(f.id)->setAutoExclusive(true);

  auto* files = controls_.Get<QListWidget>(idFiles);
  files->setSelectionMode(QAbstractItemView::ExtendedSelection);
  files->setUniformItemSizes(true);
  for (int id : {idInputFolders, idOutputFolders})
    controls_.Get<QListWidget>(id)->setUniformItemSizes(true);
  for (int id : {idInputFolder, idOutputFolder})
    controls_.Get<QLabel>(id)->setTextFormat(Qt::PlainText);
  for (int id : {idInputDrive, idOutputDrive})
    controls_.Get<QComboBox>(id)->setSizeAdjustPolicy(
        QComboBox::AdjustToMinimumContentsLengthWithIcon);
  auto* rate = controls_.Get<QLineEdit>(idResizeRate);
  rate->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), rate));

  connect(controls_.Get<QPushButton>(idConvert), &QPushButton::clicked, this,
          &TImgChage1Dlg::RunConversion);
  connect(controls_.Get<QPushButton>(2), &QPushButton::clicked, this, &TImgChage1Dlg::reject);
  connect(controls_.Get<QPushButton>(idSettings), &QPushButton::clicked, this,
          &TImgChage1Dlg::OpenSettings);
  connect(controls_.Get<QAbstractButton>(idResize), &QAbstractButton::toggled, rate,
          &QWidget::setEnabled);
  connect(controls_.Get<QAbstractButton>(idResize), &QAbstractButton::toggled,
          controls_.Get<QComboBox>(idResizeFilter), &QWidget::setEnabled);
  connect(controls_.Get<QComboBox>(idInputDrive), &QComboBox::activated, this,
          [this] { NavigateInput(); });
  connect(controls_.Get<QComboBox>(idOutputDrive), &QComboBox::activated, this,
          [this] { NavigateOutput(); });
  connect(controls_.Get<QComboBox>(idFileType), &QComboBox::activated, this,
          [this] { RefreshFileList(); });
  connect(controls_.Get<QListWidget>(idInputFolders), &QListWidget::itemDoubleClicked, this,
          [this] { NavigateInput(); });
  connect(controls_.Get<QListWidget>(idOutputFolders), &QListWidget::itemDoubleClicked, this,
          [this] { NavigateOutput(); });
  for (int id : {idInputFolders, idInputDrive, idOutputFolders, idOutputDrive}) {
    const bool input = id == idInputFolders || id == idInputDrive;
    QWidget* w = controls_.Get<QWidget>(id);
    w->installEventFilter(new EnterNavigates(w, [this, input] {
      if (input)
        NavigateInput();
      else
        NavigateOutput();
    }));
  }
}

void TImgChage1Dlg::SetupWindow() {
  controls_.Get<QAbstractButton>(idCut)->setChecked(options_.CutImage == 1);
  const int formats = static_cast<int>(ConvertOutputFormats().size());
  const int format = options_.OutputFormat >= 0 && options_.OutputFormat < formats
                         ? options_.OutputFormat
                         : kOutputJpeg;
  controls_.Get<QAbstractButton>(ConvertOutputFormats()[format].id)->setChecked(true);
  auto* rate = controls_.Get<QLineEdit>(idResizeRate);
  rate->setMaxLength(kRateChars);
  rate->setText(QString::number(options_.ResizeRate).left(kRateChars));
  controls_.Get<QAbstractButton>(idResize)->setChecked(options_.ResizeOn == 1);
  rate->setEnabled(options_.ResizeOn == 1);
  auto* filter = controls_.Get<QComboBox>(idResizeFilter);
  for (const char* text : convert_gui_text::kResizeFilters) filter->addItem(QTr(text));
  // A value this version does not know shows (and runs) as the accumulators.
  filter->setCurrentIndex(options_.ResizeFilter >= 0 && options_.ResizeFilter < kResizeFilterCount
                              ? options_.ResizeFilter
                              : 0);
  filter->setEnabled(options_.ResizeOn == 1);

  auto* types = controls_.Get<QComboBox>(idFileType);
  const auto file_types = ConvertFileTypes();
  for (size_t t = 0; t < file_types.size(); ++t) {
    if (file_types[t].needs_gif && !GifLibraryLoaded) continue;
    types->addItem(QTr(file_types[t].text), static_cast<int>(t));
  }
  types->setCurrentIndex(types->findData(options_.FileType));

  auto* input_drive = controls_.Get<QComboBox>(idInputDrive);
  auto* output_drive = controls_.Get<QComboBox>(idOutputDrive);
  std::vector<std::string> sorted = folders_.Volumes();
  std::sort(sorted.begin(), sorted.end(), ListBoxLess);
  for (const std::string& v : folders_.Volumes()) input_drive->addItem(QString::fromStdString(v));
  for (const std::string& v : sorted) output_drive->addItem(QString::fromStdString(v));
  for (QComboBox* box : {input_drive, output_drive}) {
    int widest = 0;
    for (int i = 0; i < box->count(); ++i)
      widest = std::max(widest, box->fontMetrics().horizontalAdvance(box->itemText(i)));
    box->view()->setMinimumWidth(widest + 24);
  }
  SetupFolders();
}

void TImgChage1Dlg::SetupFolders() {
  auto* input_drive = controls_.Get<QComboBox>(idInputDrive);
  auto* output_drive = controls_.Get<QComboBox>(idOutputDrive);
  auto* input_label = controls_.Get<QLabel>(idInputFolder);
  auto* output_label = controls_.Get<QLabel>(idOutputFolder);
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
    ShowFolder(output_label, "");
    NavigateOutput();
  }
}

void TImgChage1Dlg::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!set_up_) {
    set_up_ = true;
    CentreOnDesktop(this);
  }
}

void TImgChage1Dlg::ShowFolder(QLabel* label, const std::string& folder) {
  // The label keeps the whole path; it shows as much of it as fits, the middle elided.
  label->setProperty("path", QString::fromStdString(folder));
  const QString text = QString::fromStdString(folder);
  label->setText(label->fontMetrics().elidedText(text, Qt::ElideMiddle, label->width()));
  label->setToolTip(text);
}

std::string TImgChage1Dlg::FolderOf(const QLabel* label) const {
  return label->property("path").toString().toStdString();
}

void TImgChage1Dlg::SelectVolume(QComboBox* box, const std::string& folder) {
  box->setCurrentIndex(
      box->findText(QString::fromStdString(folders_.VolumeOf(NormalFolder(folder)))));
}

std::string TImgChage1Dlg::SelectedVolume(QComboBox* box, const std::string& shown) {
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

void TImgChage1Dlg::Navigate(QComboBox* drive, QListWidget* list, QLabel* label, bool input) {
  if (running_) return;
  const std::string shown = FolderOf(label);
  const std::string d = SelectedVolume(drive, shown);
  std::string target = shown;
  if (!shown.empty() && d == folders_.VolumeOf(NormalFolder(shown))) {
    folders_.ChangeVolume(d);
    if (const QListWidgetItem* item = list->currentItem(); item && item->isSelected())
      target = JoinFolderEntry(shown, item->text().toStdString());
  } else if (folders_.ChangeVolume(d)) {
    target = folders_.CurrentFolder();
  } else {
    SelectVolume(drive, shown);
  }
  // A folder that has gone leaves the pane where it was, or where something still exists.
  if (!folders_.ChangeFolder(target) && !shown.empty()) folders_.ChangeFolder(shown);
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

void TImgChage1Dlg::OpenSettings() {
  if (running_) return;
  int toolbar = context_.show_toolbar;
  TSysConfSetDlg dlg(this, "IDD_SYS_CONFIGURE", &options_.Settings, &toolbar, context_.ini_path,
                     false);
  dlg.exec();
}
