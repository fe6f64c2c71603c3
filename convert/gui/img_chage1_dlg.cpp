#include "convert/gui/img_chage1_dlg.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <thread>

#include "convert/gui/convert_gui_texts.h"
#include "convert/gui/disp_gauge1_dlg.h"
#include "convert/output_file.h"
#include "convert/output_names.h"
#include "convert/parallel_run.h"
#include "image/gif_library.h"
#include "platform/message_box.h"
#include "platform/volumes.h"
#include "settings/gui/centre_on_desktop.h"
#include "settings/gui/settings_write_report.h"
#include "settings/gui/sys_conf_set_dlg.h"
#include "settings/profile.h"
#include "settings/settings_keys.h"

namespace {

using K = ControlKind;
using D = TImgChage1Dlg;

constexpr int kDialogWidth = 258, kDialogHeight = 192;
constexpr int kRateChars = 3;       // typed into 721
constexpr int kRateReadChars = 14;  // read from 721 at a run

// The entries of 706 in the order of their FileType values.
constexpr FileTypeEntry kFileTypes[] = {
    {"ﾌｫﾄ CD(*.pcd)", true, false},  {"ﾃﾞｨﾚｸﾀ(*.DIR)", false, false},
    {"ﾃﾞｨﾚｸﾀ(*.DXR)", false, false}, {"JPEG  (*.JPG)", true, false},
    {"BITMAP(*.BMP)", true, false},  {"BITMAP(*.DIB)", true, false},
    {"ﾃﾞｨﾚｸﾀ(*.EXE)", false, false}, {"GIF   (*.GIF)", false, true},
    {"PNG   (*.PNG)", true, false},  {"ｷｬｽﾄ (*.CST)", false, false},
    {"ｷｬｽﾄ (*.CXT)", false, false},
};
static_assert(std::size(kFileTypes) == kFileTypeCount);

// Wider than the resource, in two rows: the texts of the Gothic face installed here need it.
constexpr OutputFormatEntry kOutputFormats[] = {
    {D::idBmp, "ＢＭＰ", 158, 150, 42, 10},
    {D::idJpeg, "ＪＰＥＧ", 202, 150, 45, 10},
    {D::idPng, "ＰＮＧ", 158, 159, 42, 10},
};

// The resource's controls in tab order; the output format buttons follow 716 from their table.
constexpr ControlRow kControls[] = {
    {-1, K::kLabel, "入力画像", 27, 4, 60, 8},
    {-1, K::kLabel, "出力画像", 170, 4, 60, 8},
    {-1, K::kFrame, nullptr, 5, 15, 104, 170},
    {-1, K::kFrame, nullptr, 147, 15, 104, 170},
    {-1, K::kLabel, "入力フォルダ:", 11, 19, 92, 9},
    {D::idInputFolder, K::kLabel, "", 11, 30, 92, 9},
    {D::idInputFolders, K::kList, nullptr, 12, 41, 92, 59},
    {-1, K::kLabel, "画像ファイル:", 11, 100, 92, 9},
    {D::idFiles, K::kList, nullptr, 11, 111, 92, 42},  // ends above the labels below it
    {-1, K::kLabel, "ドライブ:", 7, 154, 35, 9},
    {D::idInputDrive, K::kDropDown, nullptr, 8, 164, 32, 53},
    {-1, K::kLabel, "ファイルの種類:", 42, 154, 57, 9},
    {D::idFileType, K::kDropDown, nullptr, 41, 164, 65, 45},
    {-1, K::kLabel, "=====>", 116, 47, 26, 8},
    {-1, K::kLabel, "=====>", 116, 64, 26, 8},
    {-1, K::kLabel, "=====>", 116, 82, 26, 8},
    {D::idConvert, K::kDefaultPush, "変換実行", 112, 116, 33, 14},
    {2, K::kPush, "ｷｬﾝｾﾙ", 112, 140, 33, 14},
    {D::idSettings, K::kPush, "設定...", 112, 165, 33, 14},
    {-1, K::kLabel, "出力フォルダ:", 154, 19, 92, 9},
    {D::idOutputFolder, K::kLabel, "", 154, 30, 92, 9},
    {D::idOutputFolders, K::kList, nullptr, 154, 41, 92, 59},
    {-1, K::kLabel, "ドライブ:", 154, 100, 92, 9},
    {D::idOutputDrive, K::kDropDown, nullptr, 154, 110, 90, 59},
    {D::idCut, K::kCheck, "画像部分のみ変換", 154, 129, 86, 10},
    {716, K::kGroup, "出力画像フォーマット", 154, 140, 96, 30},
    {D::idResize, K::kCheck, "ｻｲｽﾞ変更", 154, 171, 50, 12},
    {D::idResizeRate, K::kEdit, "100", 212, 171, 20, 12},
    {-1, K::kLabel, "%", 237, 173, 10, 8},
};

std::atomic<int> g_running_dialogs{0};

// Message boxes of the workers are shown on the GUI thread, one at a time (the service holds
// its lock meanwhile), with the worker waiting for the answer.
struct BoxRelay {
  LmMessageHandler previous = nullptr;
  void* previous_context = nullptr;
  QObject* gui = nullptr;

  int Show(const char* text, const char* caption, unsigned flags) const {
    if (previous) return previous(previous_context, text, caption, flags);
    std::fprintf(stderr, "%s: %s\n", caption, text);
    const unsigned buttons = flags & 0xF;
    return buttons == LM_MB_YESNO || buttons == LM_MB_YESNOCANCEL ? LM_IDYES : LM_IDOK;
  }
  static int Handle(void* self, const char* text, const char* caption, unsigned flags) {
    auto* relay = static_cast<BoxRelay*>(self);
    if (QThread::currentThread() == relay->gui->thread()) return relay->Show(text, caption, flags);
    int answer = LM_IDOK;
    QMetaObject::invokeMethod(
        relay->gui, [&] { answer = relay->Show(text, caption, flags); },
        Qt::BlockingQueuedConnection);
    return answer;
  }
};

// A worker's view of the gauge: texts always, the engine's own values only when one worker
// runs (with several, the gauge counts finished files).
class WorkerGauge : public ConversionGauge {
 public:
  WorkerGauge(QPointer<TDispGauge1Dlg> gauge, bool forward_values)
      : gauge_(std::move(gauge)), forward_values_(forward_values) {}
  void SetGaugeValue(int percent) override {
    if (!forward_values_) return;
    QPointer<TDispGauge1Dlg> g = gauge_;
    if (g)
      QMetaObject::invokeMethod(g, [g, percent] {
        if (g) g->SetGaugeValue(percent);
      });
  }
  void SetGaugeText(const std::string& text) override {
    QPointer<TDispGauge1Dlg> g = gauge_;
    const QString t = QString::fromStdString(text);
    if (g)
      QMetaObject::invokeMethod(g, [g, t] {
        if (g) g->SetGaugeText(t);
      });
  }

 private:
  QPointer<TDispGauge1Dlg> gauge_;
  bool forward_values_;
};

std::string CurrentFolderOfProcess() {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::current_path(ec);
  return ec ? std::string("/") : p.string();
}

}  // namespace

std::span<const FileTypeEntry> ConvertFileTypes() {
  return kFileTypes;
}

std::span<const OutputFormatEntry> ConvertOutputFormats() {
  return kOutputFormats;
}

bool TImgChage1Dlg::AnyRunning() {
  return g_running_dialogs.load() > 0;
}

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
  setWindowTitle(QString::fromUtf8(convert_gui_text::kDialogCaption));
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
  return written.ReportOnce();
}

void TImgChage1Dlg::BuildControls() {
  const DialogUnits du(font());
  setFixedSize(du.X(kDialogWidth), du.Y(kDialogHeight));
  std::vector<ControlRow> controls(std::begin(kControls), std::end(kControls));
  const auto group =
      std::find_if(controls.begin(), controls.end(), [](auto& c) { return c.id == 716; });
  size_t at = static_cast<size_t>(group - controls.begin()) + 1;
  for (const OutputFormatEntry& f : kOutputFormats)
    controls.insert(controls.begin() + static_cast<ptrdiff_t>(at++),
                    ControlRow{f.id, K::kRadio, f.text, f.x, f.y, f.w, f.h});
  controls_.Build(this, controls, du);
  for (const OutputFormatEntry& f : kOutputFormats)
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
}

void TImgChage1Dlg::SetupWindow() {
  controls_.Get<QAbstractButton>(idCut)->setChecked(options_.CutImage == 1);
  const int formats = static_cast<int>(std::size(kOutputFormats));
  const int format = options_.OutputFormat >= 0 && options_.OutputFormat < formats
                         ? options_.OutputFormat
                         : kOutputJpeg;
  controls_.Get<QAbstractButton>(kOutputFormats[format].id)->setChecked(true);
  auto* rate = controls_.Get<QLineEdit>(idResizeRate);
  rate->setMaxLength(kRateChars);
  rate->setText(QString::number(options_.ResizeRate).left(kRateChars));
  controls_.Get<QAbstractButton>(idResize)->setChecked(options_.ResizeOn == 1);
  rate->setEnabled(options_.ResizeOn == 1);

  auto* types = controls_.Get<QComboBox>(idFileType);
  for (size_t t = 0; t < std::size(kFileTypes); ++t) {
    if (kFileTypes[t].needs_gif && !GifLibraryLoaded) continue;
    types->addItem(QString::fromUtf8(kFileTypes[t].text), static_cast<int>(t));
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
  const bool known = t >= 0 && t < static_cast<int>(std::size(kFileTypes));
  auto* cut = controls_.Get<QAbstractButton>(idCut);
  // Only the enabled state changes; the check mark stays for the engine to read.
  const bool enabled = !known || kFileTypes[t].cut_enabled;
  if (cut->isEnabled() != enabled) cut->setEnabled(enabled);
}

void TImgChage1Dlg::RefreshFileList() {
  if (running_) return;
  for (const OutputFormatEntry& f : kOutputFormats)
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

void TImgChage1Dlg::UmGaugeCancel(int, int) {
  CancelRequested = 1;
}

void TImgChage1Dlg::RunConversion() {
  if (running_) return;
  CancelRequested = 0;
  options_.CutImage = controls_.Get<QAbstractButton>(idCut)->isChecked() ? 1 : 0;
  options_.OutputFormat = kOutputJpeg;
  for (size_t f = 0; f < std::size(kOutputFormats); ++f)
    if (controls_.Get<QAbstractButton>(kOutputFormats[f].id)->isChecked())
      options_.OutputFormat = static_cast<int32_t>(f);
  if (OverwriteQuestionNeeded(options_) && !AskOverwrite()) return;
  if (controls_.Get<QAbstractButton>(idResize)->isChecked()) {
    options_.ResizeOn = 1;
    options_.ResizeRate = static_cast<int32_t>(
        AtolOfText(controls_.Get<QLineEdit>(idResizeRate)->text(), kRateReadChars));
  } else {
    options_.ResizeOn = 0;
  }
  SaveSection();

  std::vector<std::string> names;
  auto* files = controls_.Get<QListWidget>(idFiles);
  for (int row = 0; row < files->count(); ++row)
    if (files->item(row)->isSelected()) names.push_back(files->item(row)->text().toStdString());
  ExecuteRun(names);
  CancelRequested = 0;
  accept();
}

void TImgChage1Dlg::SetRunning(bool on) {
  running_ = on;
  g_running_dialogs += on ? 1 : -1;
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!w->isWindow()) w->setEnabled(!on);
}

void TImgChage1Dlg::ExecuteRun(const std::vector<std::string>& names) {
  gauge_ = new TDispGauge1Dlg(this, "IDD_GAUGE1", context_.bus_name);
  connect(gauge_, &TDispGauge1Dlg::gaugeCancel, this, &TImgChage1Dlg::UmGaugeCancel);
  gauge_->SetGaugeValue(0);
  gauge_->show();
  SetRunning(true);
  emit runStarted();

  std::vector<PlannedFile> planned;
  const int n = static_cast<int>(names.size());
  for (int k = 0; k < n; ++k)
    planned.push_back({JoinPath(options_.InputDir, names[k]),
                       JoinPath(options_.OutputDir, names[k]), names[k], k});
  const PlannedTasks tasks = GroupByOutput(planned, options_.OutputFormat);
  const size_t workers = WorkerCount(context_.jobs, tasks.size());
  QPointer<TDispGauge1Dlg> gauge = gauge_;
  std::atomic<int> done{0};
  ParallelHooks hooks;
  hooks.CancelRequested = &CancelRequested;
  hooks.make_gauge = [gauge, workers](size_t) {
    return std::make_unique<WorkerGauge>(gauge, workers == 1);
  };
  if (workers > 1) {
    hooks.file_done = [gauge, &done, n](const PlannedFile&) {
      const int percent = (++done) * 100 / n;
      QMetaObject::invokeMethod(gauge, [gauge, percent] {
        if (gauge) gauge->SetGaugeValue(percent);
      });
    };
  }

  BoxRelay relay;
  relay.gui = this;
  relay.previous = lm_set_message_handler(&BoxRelay::Handle, &relay, &relay.previous_context);
  QEventLoop loop;
  std::thread run([&] {
    if (!tasks.empty()) RunInParallel(options_, tasks, workers, hooks);
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec();
  run.join();
  lm_set_message_handler(relay.previous, relay.previous_context, nullptr);

  SetRunning(false);
  // A gauge that was not cancelled is destroyed by its owner; a cancelled one has closed.
  if (CancelRequested.load() == 0 || !gauge_->isVisible()) {
    delete gauge_;
    gauge_ = nullptr;
  }
  emit runFinished();
}

void TImgChage1Dlg::closeEvent(QCloseEvent* e) {
  if (running_) {
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

void TImgChage1Dlg::reject() {
  if (running_) return;
  QDialog::reject();
}
