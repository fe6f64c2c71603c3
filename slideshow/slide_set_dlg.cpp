#include "slideshow/slide_set_dlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "platform/message_box.h"
#include "platform/path_split.h"
#include "settings/gui/centre_on_desktop.h"
#include "settings/numbered_list.h"
#include "settings/profile.h"
#include "settings/settings_keys.h"
#include "slideshow/slide_browse.h"
#include "slideshow/slide_files.h"
#include "slideshow/slide_texts.h"

namespace {

enum ControlId {
  idOk = 1,
  idCancel = 2,
  idList = 516,
  idSequential = 517,
  idRandomOrder = 518,
  idRun = 519,
  idCentre = 522,
  idRandomPlace = 523,
  idSeconds = 525,
  idPcd16 = 527,
  idPcd4 = 528,
  idPcdBase = 529,
  idByFile = 531,
  idByDir = 532,
  idDir = 533,
  idEffect = 534,
  idBrowse = 541,
  idDelete = 542,
};

enum class Kind { kPush, kGroup, kRadio, kEdit, kLabel, kCentredLabel, kDropDown, kList };

struct Control {
  int id;  // -1 for the labels
  Kind kind;
  const char* text;
  int x, y, w, h;  // dialog units
};

// "IDD_CONFIGURE_BWCC" in tab order.
constexpr Control kControls[] = {
    {idOk, Kind::kPush, kSlideSetOk, 208, 16, 35, 14},
    {idCancel, Kind::kPush, kSlideSetCancel, 208, 43, 35, 14},
    {idBrowse, Kind::kPush, kSlideSetBrowse, 208, 119, 35, 14},
    {idDelete, Kind::kPush, kSlideSetDelete, 208, 146, 35, 14},
    {idRun, Kind::kPush, kSlideSetRun, 208, 196, 35, 14},
    {101, Kind::kGroup, kSlideSetOrderGroup, 3, 5, 65, 43},
    {idSequential, Kind::kRadio, kSlideSetOrderSeq, 6, 18, 37, 12},
    {idRandomOrder, Kind::kRadio, kSlideSetRandom, 6, 30, 36, 12},
    {103, Kind::kGroup, kSlideSetPlaceGroup, 71, 5, 65, 43},
    {idCentre, Kind::kRadio, kSlideSetPlaceCentre, 74, 18, 32, 12},
    {idRandomPlace, Kind::kRadio, kSlideSetRandom, 74, 30, 34, 12},
    {102, Kind::kGroup, kSlideSetTimeGroup, 139, 5, 61, 43},
    {idSeconds, Kind::kEdit, "123", 150, 26, 16, 12},
    {-1, Kind::kLabel, kSlideSetSeconds, 169, 28, 10, 8},
    {104, Kind::kGroup, kSlideSetEffectGroup, 2, 53, 49, 50},
    {idEffect, Kind::kDropDown, "", 4, 65, 40, 81},
    {105, Kind::kGroup, kSlideSetPcdGroup, 53, 53, 93, 51},
    {idPcd16, Kind::kRadio, kSlideSetPcd16, 56, 63, 80, 12},
    {idPcd4, Kind::kRadio, kSlideSetPcd4, 56, 75, 79, 12},
    {idPcdBase, Kind::kRadio, kSlideSetPcdBase, 56, 87, 79, 12},
    {106, Kind::kGroup, kSlideSetSelectGroup, 149, 53, 51, 51},
    {idByFile, Kind::kRadio, kSlideSetSelectFile, 150, 69, 39, 10},
    {idByDir, Kind::kRadio, kSlideSetSelectDir, 150, 84, 41, 10},
    {-1, Kind::kLabel, kSlideSetDirLabel, 6, 114, 51, 8},
    {idDir, Kind::kEdit, "", 62, 112, 134, 12},
    {-1, Kind::kCentredLabel, kSlideSetListLabel, 3, 130, 198, 10},
    {idList, Kind::kList, "", 4, 140, 196, 85},
};
constexpr int kWidthDlu = 246, kHeightDlu = 231;

// The radio buttons that act as one choice, by their first and last id.
struct RadioSet {
  int first, last;
};
constexpr RadioSet kOrderSet{idSequential, idRandomOrder}, kPlaceSet{idCentre, idRandomPlace},
    kPcdSet{idPcd16, idPcdBase}, kSelectSet{idByFile, idByDir};

QFont GothicFont() {
  QFont font;
  font.setFamilies({"ＭＳ ゴシック", "MS Gothic", "IPAGothic", "IPAexGothic", "IPAMincho"});
  font.setPointSize(10);
  return font;
}

// Dialog units to pixels for the dialog's font, as the dialog manager converts them.
struct Units {
  int bx, by;
  explicit Units(const QFont& font) {
    const QFontMetrics m(font);
    bx = qMax(
        1,
        (m.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) / 2);
    by = qMax(1, m.height());
  }
  QRect Map(const Control& c) const {
    return {c.x * bx / 4, c.y * by / 8, c.w * bx / 4, c.h * by / 8};
  }
};

QWidget* MakeControl(const Control& c, QWidget* parent) {
  const QString text = QString::fromUtf8(c.text);
  switch (c.kind) {
    case Kind::kPush:
      return new QPushButton(text, parent);
    case Kind::kGroup:
      return new QGroupBox(text, parent);
    case Kind::kRadio:
      return new QRadioButton(text, parent);
    case Kind::kEdit:
      return new QLineEdit(parent);
    case Kind::kLabel:
      return new QLabel(text, parent);
    case Kind::kCentredLabel: {
      auto* label = new QLabel(text, parent);
      label->setAlignment(Qt::AlignCenter);
      return label;
    }
    case Kind::kDropDown:
      return new QComboBox(parent);
    case Kind::kList:
      return new QListWidget(parent);
  }
  return nullptr;
}

std::vector<std::pair<std::string, std::string>> BrowseFilters(bool gif_bound) {
  if (gif_bound)
    return {{"画像ﾌｧｲﾙ (*.JPG,*.BMP,*.DIB,*.PCD,*.GIF)", "*.JP*;*.BMP;*.DIB;*.PCD;*.GIF"},
            {"JPGﾌｧｲﾙ (*.JPG)", "*.JP*"},
            {"ﾋﾞｯﾄﾏｯﾌﾟﾌｧｲﾙ (*.BMP,*.DIB)", "*.BMP;*.DIB"},
            {"ﾌｫﾄCDﾌｧｲﾙ (*.PCD)", "*.PCD"},
            {"GIFﾌｧｲﾙ (*.GIF)", "*.GIF"}};
  return {{"画像ﾌｧｲﾙ (*.JPG,*.BMP,*.DIB,*.PCD)", "*.JP*;*.BMP;*.DIB;*.PCD"},
          {"JPGﾌｧｲﾙ (*.JPG)", "*.J*G"},
          {"ﾋﾞｯﾄﾏｯﾌﾟﾌｧｲﾙ (*.BMP,*.DIB)", "*.BMP;*.DIB"},
          {"ﾌｫﾄCDﾌｧｲﾙ (*.PCD)", "*.PCD"}};
}

// The folder of `path` without its trailing separator; "/" for a file at the root.
std::string FolderOf(const std::string& path) {
  std::string dir = SplitPath(path).dir;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

// The integer the C library's atol reads from the first `max_chars` characters: blanks, a
// sign, decimal digits; 0 without digits.
int AtolOf(const QString& text, int max_chars) {
  const std::string s = text.left(max_chars).toStdString();
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int value = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) value = value * 10 + (s[i] - '0');
  return negative ? -value : value;
}

}  // namespace

TSlideSetDlg::TSlideSetDlg(QWidget* parent, const char* resource, TViewSettings* settings,
                           const std::string& ini_path, SlideBrowser& browser, bool gif_bound)
    : QDialog(parent),
      settings_(settings),
      copy_(*settings),
      ini_(ini_path),
      browser_(browser),
      gif_bound_(gif_bound) {
  setObjectName(QString::fromLatin1(resource));
  setWindowTitle(QString::fromUtf8(kSlideSetCaption));
  setFont(GothicFont());
  BuildControls();
  SetupFromSettings();
  CentreOnDesktop(this);
}

void TSlideSetDlg::BuildControls() {
  const Units units(font());
  setFixedSize(kWidthDlu * units.bx / 4, kHeightDlu * units.by / 8);
  for (const Control& c : kControls) {
    QWidget* w = MakeControl(c, this);
    w->setGeometry(units.Map(c));
    if (c.id != -1) w->setObjectName(QString::number(c.id));
  }
  auto group = [this](RadioSet set) {
    auto* g = new QButtonGroup(this);
    for (int id = set.first; id <= set.last; ++id)
      g->addButton(findChild<QRadioButton*>(QString::number(id)), id);
    return g;
  };
  order_ = group(kOrderSet);
  place_ = group(kPlaceSet);
  pcd_ = group(kPcdSet);
  select_ = group(kSelectSet);
  seconds_ = findChild<QLineEdit*>(QString::number(idSeconds));
  dir_ = findChild<QLineEdit*>(QString::number(idDir));
  effect_ = findChild<QComboBox*>(QString::number(idEffect));
  list_ = findChild<QListWidget*>(QString::number(idList));
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  const auto button = [this](int id) { return findChild<QPushButton*>(QString::number(id)); };
  button(idOk)->setDefault(true);
  connect(button(idOk), &QPushButton::clicked, this, &TSlideSetDlg::CmOk);
  connect(button(idCancel), &QPushButton::clicked, this, &QDialog::reject);
  connect(button(idBrowse), &QPushButton::clicked, this, &TSlideSetDlg::CmBrowse);
  connect(button(idDelete), &QPushButton::clicked, this, &TSlideSetDlg::CmDelete);
  connect(button(idRun), &QPushButton::clicked, this, &TSlideSetDlg::CmRun);
}

void TSlideSetDlg::Check(QButtonGroup* group, int id) {
  if (QAbstractButton* b = group->button(id)) b->setChecked(true);
}

int TSlideSetDlg::Checked(QButtonGroup* group) const {
  return group->checkedId();
}

void TSlideSetDlg::SetupFromSettings() {
  Check(order_, copy_.DisplayOrder == 0 ? idSequential : idRandomOrder);
  Check(place_, copy_.DisplayPosition == 0 ? idCentre : idRandomPlace);
  Check(pcd_, copy_.PcdSize == 0 ? idPcdBase : copy_.PcdSize == 1 ? idPcd4 : idPcd16);
  Check(select_, copy_.ImageSelect == 0 ? idByFile : idByDir);
  seconds_->setText(QString::number(copy_.SlideSeconds));
  std::string dir;
  TProfile(ini::kSectionImageDir, ini_).GetString(ini::kKeyImageDir, dir);
  dir_->setText(QString::fromStdString(dir));
  const std::vector<std::string> files = ReadNumberedList(ini_, ini::kSectionFileList);
  for (const std::string& f : files) list_->addItem(QString::fromStdString(f));
  next_key_ = static_cast<int>(files.size()) + 1;
  for (const char* item : kSlideSetEffects) effect_->addItem(QString::fromUtf8(item));
  const int effect = copy_.EffectMode;
  effect_->setCurrentIndex(effect >= 0 && effect < effect_->count() ? effect : -1);
}

void TSlideSetDlg::Store() {
  TProfile(ini::kSectionImageDir, ini_).WriteString(ini::kKeyImageDir, dir_->text().toStdString());
  copy_.DisplayOrder = Checked(order_) == idSequential ? 0 : 1;
  copy_.DisplayPosition = Checked(place_) == idCentre ? 0 : 1;
  copy_.EffectMode = effect_->currentIndex();
  switch (Checked(pcd_)) {
    case idPcd16:
      copy_.PcdSize = 2;
      break;
    case idPcd4:
      copy_.PcdSize = 1;
      break;
    case idPcdBase:
      copy_.PcdSize = 0;
      break;
    default:
      break;
  }
  copy_.ImageSelect = Checked(select_) == idByFile ? 0 : 1;
  const TProfile show(ini::kSectionSlideShow, ini_);
  show.WriteInt(ini::kKeyDisplayOrder, copy_.DisplayOrder);
  show.WriteInt(ini::kKeyDisplayPosition, copy_.DisplayPosition);
  show.WriteInt(ini::kKeyEffectMode, copy_.EffectMode);
  show.WriteInt(ini::kKeyPcdSize, copy_.PcdSize);
  copy_.SlideSeconds = AtolOf(seconds_->text(), 3);
  show.WriteInt(ini::kKeySlideSeconds, copy_.SlideSeconds);
  show.WriteInt(ini::kKeyImageSelect, copy_.ImageSelect);
  *settings_ = copy_;
  std::vector<std::string> files;
  for (int i = 0; i < list_->count(); ++i) files.push_back(list_->item(i)->text().toStdString());
  WriteNumberedList(ini_, ini::kSectionFileList, files);
}

void TSlideSetDlg::CmOk() {
  Store();
  accept();
}

void TSlideSetDlg::CmRun() {
  Store();
  emit runSlideShow();
}

void TSlideSetDlg::AddFile(const std::string& path) {
  TProfile(ini::kSectionFileList, ini_).WriteString(std::to_string(next_key_), path);
  list_->addItem(QString::fromStdString(path));
  ++next_key_;
}

void TSlideSetDlg::CmBrowse() {
  const bool by_file = Checked(select_) == idByFile;
  SlideBrowseRequest request{kSlideSetBrowseTitle, "jpg", BrowseFilters(gif_bound_), by_file};
  const SlideBrowseResult r = browser_.Browse(this, request);
  if (!r.ok) {
    browser_.ReportError(r.error, this);  // a plain cancel (0) shows nothing
    return;
  }
  if (!by_file) {
    dir_->setText(QString::fromStdString(r.all ? FolderOf(r.folder + "/") : FolderOf(r.path)));
    return;
  }
  if (!r.all) {
    AddFile(r.path);
    return;
  }
  std::vector<std::string> pictures;
  ListFolderPictures(r.folder, gif_bound_, pictures);
  for (const std::string& p : pictures) AddFile(p);
}

void TSlideSetDlg::CmDelete() {
  const QList<QListWidgetItem*> chosen = list_->selectedItems();
  if (chosen.isEmpty()) return;
  if (lm_message_box(kSlideSetDeleteQuestion, kSlideSetDeleteCaption,
                     LM_MB_OKCANCEL | LM_MB_ICONQUESTION) != LM_IDOK)
    return;
  for (QListWidgetItem* item : chosen) delete item;
}
