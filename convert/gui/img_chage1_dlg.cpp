// The conversion dialog itself: its controls and how they are wired, the settings section it
// reads and stores, and its settings button. The panes and the run live in files of their own.
#include "convert/gui/img_chage1_dlg.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileSystemWatcher>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <functional>

#include "convert/gui/convert_gui_texts.h"
#include "convert/gui/disp_gauge1_dlg.h"
#include "convert/output_file.h"
#include "convert/output_names.h"
#include "image/gif_library.h"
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
// Together with the digits-only validator this limits typing to 0 to 999 or an empty box.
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
    // True consumes the key; passed on, it would reach the dialog's default button.
    return true;
  }

 private:
  std::function<void()> navigate_;
};

std::string CurrentFolderOfProcess() {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::current_path(ec);
  // The working directory may have been deleted or be unreadable; the root then stands in for it.
  return ec ? std::string("/") : p.string();
}

}  // namespace

// The order of the steps matters. context_ is moved in before folders_ reads it, which holds
// because the header declares it first. The section is read before the controls are set from it,
// the font is set before BuildControls measures dialog units with it, and the folders are watched
// after SetupWindow has put them on show.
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
  // A further change restarts the 150 ms, so a burst of changes that follow each other faster than
  // that, as when many files are copied in, leads to one refresh after the last.
  refresh_->setSingleShot(true);
  refresh_->setInterval(150);
  connect(watcher_, &QFileSystemWatcher::directoryChanged, refresh_, qOverload<>(&QTimer::start));
  connect(refresh_, &QTimer::timeout, this, &TImgChage1Dlg::FoldersChanged);
  SetupWindow();
  WatchShownFolders();
}

TImgChage1Dlg::~TImgChage1Dlg() {
  delete gauge_;
}

// Values are taken as stored, with no range check. SetupWindow chooses a fallback for the controls
// when the format or filter is out of range but leaves options_ as it is. SaveSection writes the
// same keys, so a new field has to be added to both.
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

// A failed write does not stop the ones after it: every result goes to `written`, and ReportOnce
// gives the outcome for the whole section.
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
  // The format buttons go right behind row 716 to get their place in the tab order. With 716 at
  // index 10 the first lands at 11 and the next at 12, as `at` moves on with each insertion. Row
  // 716 has to be in the table, since the place is counted from it.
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
  // A folder name that looks like HTML would otherwise be rendered as rich text.
  for (int id : {idInputFolder, idOutputFolder})
    controls_.Get<QLabel>(id)->setTextFormat(Qt::PlainText);
  // Long mount points do not stretch the closed box; SetupWindow widens only its popup.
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
  // activated() comes from the user's choice alone, not from setCurrentIndex(), so filling the
  // boxes in code starts no navigation.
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
  // A stored format outside the table, such as -1, selects JPEG instead of indexing past its ends.
  const int format = options_.OutputFormat >= 0 && options_.OutputFormat < formats
                         ? options_.OutputFormat
                         : kOutputJpeg;
  controls_.Get<QAbstractButton>(ConvertOutputFormats()[format].id)->setChecked(true);
  auto* rate = controls_.Get<QLineEdit>(idResizeRate);
  rate->setMaxLength(kRateChars);
  // A stored 1250 shows as 125, the length the user could type.
  rate->setText(QString::number(options_.ResizeRate).left(kRateChars));
  controls_.Get<QAbstractButton>(idResize)->setChecked(options_.ResizeOn == 1);
  // toggled() fires on a change only; a box that was already unchecked sends nothing, so rate and
  // filter are enabled or disabled by hand here.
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
    // Skipped types shift the later ones, so the type's number travels as item data: if type 2 is
    // left out, type 3 sits at index 2 with data 3.
    if (file_types[t].needs_gif && !GifLibraryLoaded) continue;
    types->addItem(QTr(file_types[t].text), static_cast<int>(t));
  }
  // findData() gives -1 for a type that is not offered, which leaves the box with nothing
  // selected.
  types->setCurrentIndex(types->findData(options_.FileType));

  auto* input_drive = controls_.Get<QComboBox>(idInputDrive);
  auto* output_drive = controls_.Get<QComboBox>(idOutputDrive);
  // The output box is sorted while the input box keeps the order of folders_, so an index of one
  // must not be used for the other.
  std::vector<std::string> sorted = folders_.Volumes();
  std::sort(sorted.begin(), sorted.end(), ListBoxLess);
  for (const std::string& v : folders_.Volumes()) input_drive->addItem(QString::fromStdString(v));
  for (const std::string& v : sorted) output_drive->addItem(QString::fromStdString(v));
  for (QComboBox* box : {input_drive, output_drive}) {
    // The popup is made wider than the longest path in pixels, so mount points cut short in the
    // closed box can be read when it opens.
    int widest = 0;
    for (int i = 0; i < box->count(); ++i)
      widest = std::max(widest, box->fontMetrics().horizontalAdvance(box->itemText(i)));
    box->view()->setMinimumWidth(widest + 24);
  }
  SetupFolders();
}

void TImgChage1Dlg::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A later show keeps the place the user has moved the dialog to.
  if (!set_up_) {
    set_up_ = true;
    CentreOnDesktop(this);
  }
}

void TImgChage1Dlg::OpenSettings() {
  // The settings dialog is given options_.Settings itself, so it stays shut while a conversion
  // runs.
  if (running_) return;
  // A copy: whatever the dialog does with it, the value in context_ stays.
  int toolbar = context_.show_toolbar;
  TSysConfSetDlg dlg(this, "IDD_SYS_CONFIGURE", &options_.Settings, &toolbar, context_.ini_path,
                     false);
  dlg.exec();
}
