/*
 * Shows the slide-show settings for editing and stores them. The constructor copies the caller's
 * record into copy_, builds the controls and fills them from copy_ and the settings file. Edits
 * stay in the widgets until Store, run by CmOk and CmRun, moves them to copy_, the settings file
 * and the caller's record. AddFile is the exception: it writes each new path to the file at once,
 * while CmDelete changes just the widget. Control ids tie the layout table, the button groups and
 * the stored values together.
 */
#include "slideshow/slide_set_dlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "image/picture_folder.h"
#include "platform/message_box.h"
#include "platform/path_split.h"
#include "resources/ui_text.h"
#include "settings/gui/centre_on_desktop.h"
#include "settings/gui/dialog_layout.h"
#include "settings/numbered_list.h"
#include "settings/profile.h"
#include "settings/settings_keys.h"
#include "slideshow/slide_browse.h"
#include "slideshow/slide_texts.h"

namespace {

// The ids of one radio set must stay consecutive, since BuildControls walks from its first id to
// its last; they also serve as button-group ids.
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

// "IDD_CONFIGURE_BWCC" in tab order.
constexpr ControlRow kControls[] = {
    {idOk, ControlKind::kDefaultPush, kSlideSetOk, 208, 16, 35, 14},
    {idCancel, ControlKind::kPush, kSlideSetCancel, 208, 43, 35, 14},
    {idBrowse, ControlKind::kPush, kSlideSetBrowse, 208, 119, 35, 14},
    {idDelete, ControlKind::kPush, kSlideSetDelete, 208, 146, 35, 14},
    {idRun, ControlKind::kPush, kSlideSetRun, 208, 196, 35, 14},
    {101, ControlKind::kGroup, kSlideSetOrderGroup, 3, 5, 65, 43},
    {idSequential, ControlKind::kRadio, kSlideSetOrderSeq, 6, 18, 37, 12},
    {idRandomOrder, ControlKind::kRadio, kSlideSetRandom, 6, 30, 36, 12},
    {103, ControlKind::kGroup, kSlideSetPlaceGroup, 71, 5, 65, 43},
    {idCentre, ControlKind::kRadio, kSlideSetPlaceCentre, 74, 18, 32, 12},
    {idRandomPlace, ControlKind::kRadio, kSlideSetRandom, 74, 30, 34, 12},
    {102, ControlKind::kGroup, kSlideSetTimeGroup, 139, 5, 61, 43},
    {idSeconds, ControlKind::kEdit, "123", 150, 26, 16, 12},
    {-1, ControlKind::kLabel, kSlideSetSeconds, 169, 28, 10, 8},
    {104, ControlKind::kGroup, kSlideSetEffectGroup, 2, 53, 49, 50},
    {idEffect, ControlKind::kDropDown, "", 4, 65, 46, 81},  // wider: "効果なし" and its arrow
    {105, ControlKind::kGroup, kSlideSetPcdGroup, 53, 53, 93, 51},
    {idPcd16, ControlKind::kRadio, kSlideSetPcd16, 56, 63, 80, 12},
    {idPcd4, ControlKind::kRadio, kSlideSetPcd4, 56, 75, 79, 12},
    {idPcdBase, ControlKind::kRadio, kSlideSetPcdBase, 56, 87, 79, 12},
    {106, ControlKind::kGroup, kSlideSetSelectGroup, 149, 53, 51, 51},
    {idByFile, ControlKind::kRadio, kSlideSetSelectFile, 150, 69, 39, 10},
    {idByDir, ControlKind::kRadio, kSlideSetSelectDir, 150, 84, 41, 10},
    {-1, ControlKind::kLabel, kSlideSetDirLabel, 6, 114, 51, 8},
    {idDir, ControlKind::kEdit, "", 62, 112, 134, 12},
    {-1, ControlKind::kCentredLabel, kSlideSetListLabel, 3, 130, 198, 10},
    {idList, ControlKind::kList, "", 4, 140, 196, 85},
};
constexpr int kWidthDlu = 246, kHeightDlu = 231;

// The radio buttons that act as one choice, by their first and last id.
struct RadioSet {
  int first, last;
};
constexpr RadioSet kOrderSet{idSequential, idRandomOrder}, kPlaceSet{idCentre, idRandomPlace},
    kPcdSet{idPcd16, idPcdBase}, kSelectSet{idByFile, idByDir};

// The first entry keeps its text and takes PNG files too; PNG has an entry of its own after the
// long-standing ones.
std::vector<std::pair<std::string, std::string>> BrowseFilters(bool gif_bound) {
  if (gif_bound)
    return {{"画像ﾌｧｲﾙ (*.JPG,*.BMP,*.DIB,*.PCD,*.GIF)", "*.JP*;*.BMP;*.DIB;*.PCD;*.GIF;*.PNG"},
            {"JPGﾌｧｲﾙ (*.JPG)", "*.JP*"},
            {"ﾋﾞｯﾄﾏｯﾌﾟﾌｧｲﾙ (*.BMP,*.DIB)", "*.BMP;*.DIB"},
            {"ﾌｫﾄCDﾌｧｲﾙ (*.PCD)", "*.PCD"},
            {"GIFﾌｧｲﾙ (*.GIF)", "*.GIF"},
            {"PNGﾌｧｲﾙ (*.PNG)", "*.PNG"}};
  return {{"画像ﾌｧｲﾙ (*.JPG,*.BMP,*.DIB,*.PCD)", "*.JP*;*.BMP;*.DIB;*.PCD;*.PNG"},
          {"JPGﾌｧｲﾙ (*.JPG)", "*.J*G"},
          {"ﾋﾞｯﾄﾏｯﾌﾟﾌｧｲﾙ (*.BMP,*.DIB)", "*.BMP;*.DIB"},
          {"ﾌｫﾄCDﾌｧｲﾙ (*.PCD)", "*.PCD"},
          {"PNGﾌｧｲﾙ (*.PNG)", "*.PNG"}};
}

// The folder of `path` without its trailing separator; "/" for a file at the root.
std::string FolderOf(const std::string& path) {
  std::string dir = SplitPath(path).dir;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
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
  setWindowTitle(QTr(kSlideSetCaption));
  // The font comes before BuildControls, which takes its dialog units from it, and
  // SetupFromSettings comes after, since it fills the controls made there.
  setFont(GothicDialogFont());
  BuildControls();
  SetupFromSettings();
  CentreOnDesktop(this);
}

void TSlideSetDlg::BuildControls() {
  const DialogUnits units(font());
  setFixedSize(units.X(kWidthDlu), units.Y(kHeightDlu));
  controls_.Build(this, kControls, units);
  // Each set gets its own QButtonGroup, so checking a button clears just the others of its set;
  // the dialog owns the groups.
  auto group = [this](RadioSet set) {
    auto* g = new QButtonGroup(this);
    for (int id = set.first; id <= set.last; ++id)
      g->addButton(controls_.Get<QRadioButton>(id), id);
    return g;
  };
  order_ = group(kOrderSet);
  place_ = group(kPlaceSet);
  pcd_ = group(kPcdSet);
  select_ = group(kSelectSet);
  seconds_ = controls_.Get<QLineEdit>(idSeconds);
  dir_ = controls_.Get<QLineEdit>(idDir);
  effect_ = controls_.Get<QComboBox>(idEffect);
  list_ = controls_.Get<QListWidget>(idList);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  const auto button = [this](int id) { return controls_.Get<QPushButton>(id); };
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
  // Gives -1 when no button is checked; Store then takes the second choice of a pair and leaves
  // PcdSize as it was.
  return group->checkedId();
}

void TSlideSetDlg::SetupFromSettings() {
  // 0 selects the first button of a pair and any other value the second, so Store saves such a
  // value back as 1.
  Check(order_, copy_.DisplayOrder == 0 ? idSequential : idRandomOrder);
  Check(place_, copy_.DisplayPosition == 0 ? idCentre : idRandomPlace);
  // Values other than 0 and 1 show as idPcd16, which Store saves as 2.
  Check(pcd_, copy_.PcdSize == 0 ? idPcdBase : copy_.PcdSize == 1 ? idPcd4 : idPcd16);
  Check(select_, copy_.ImageSelect == 0 ? idByFile : idByDir);
  seconds_->setText(QString::number(copy_.SlideSeconds));
  std::string dir;
  TProfile(ini::kSectionImageDir, ini_).GetString(ini::kKeyImageDir, dir);
  dir_->setText(QString::fromStdString(dir));
  const std::vector<std::string> files = ReadNumberedList(ini_, ini::kSectionFileList);
  for (const std::string& f : files) list_->addItem(QString::fromStdString(f));
  // Stored files take keys from 1, so three files make the next key 4.
  next_key_ = static_cast<int>(files.size()) + 1;
  // An entry's index is the stored EffectMode, so reordering kSlideSetEffects would change the
  // meaning of saved settings.
  for (const char* item : kSlideSetEffects) effect_->addItem(QTr(item));
  const int effect = copy_.EffectMode;
  // A value with no entry leaves the box without a selection, and currentIndex() then gives Store
  // -1.
  effect_->setCurrentIndex(effect >= 0 && effect < effect_->count() ? effect : -1);
}

void TSlideSetDlg::Store() {
  TProfile(ini::kSectionImageDir, ini_).WriteString(ini::kKeyImageDir, dir_->text().toStdString());
  copy_.DisplayOrder = Checked(order_) == idSequential ? 0 : 1;
  copy_.DisplayPosition = Checked(place_) == idCentre ? 0 : 1;
  copy_.EffectMode = effect_->currentIndex();
  // The buttons run opposite to the stored values: idPcd16 is 2 and idPcdBase is 0.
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
  copy_.SlideSeconds = static_cast<int32_t>(AtolOfText(seconds_->text(), 3));
  show.WriteInt(ini::kKeySlideSeconds, copy_.SlideSeconds);
  show.WriteInt(ini::kKeyImageSelect, copy_.ImageSelect);
  *settings_ = copy_;
  // Writing the whole widget list makes deletions lasting and numbers the files anew in the order
  // shown.
  std::vector<std::string> files;
  for (int i = 0; i < list_->count(); ++i) files.push_back(list_->item(i)->text().toStdString());
  WriteNumberedList(ini_, ini::kSectionFileList, files);
}

void TSlideSetDlg::CmOk() {
  Store();
  accept();
}

void TSlideSetDlg::CmRun() {
  // BuildSlideList reads the file list and the folder from the settings file, so Store must finish
  // before the signal starts the show.
  Store();
  emit runSlideShow();
}

// Key and widget entry are added together, and next_key_ moves on so that the next file does not
// overwrite this one. The write is immediate: Cancel does not take it back. A path already listed
// is added again.
void TSlideSetDlg::AddFile(const std::string& path) {
  TProfile(ini::kSectionFileList, ini_).WriteString(std::to_string(next_key_), path);
  list_->addItem(QString::fromStdString(path));
  ++next_key_;
}

void TSlideSetDlg::CmBrowse() {
  // The select buttons decide what a result means: a path for the list, or a folder for dir_.
  const bool by_file = Checked(select_) == idByFile;
  SlideBrowseRequest request{kSlideSetBrowseTitle, "jpg", BrowseFilters(gif_bound_), by_file};
  const SlideBrowseResult r = browser_.Browse(this, request);
  if (!r.ok) {
    browser_.ReportError(r.error, this);  // a plain cancel (0) shows nothing
    return;
  }
  if (!by_file) {
    // The added "/" makes the last part of r.folder count as a folder, not as a file name: "/pics"
    // becomes "/pics/" and comes back as "/pics".
    dir_->setText(QString::fromStdString(r.all ? FolderOf(r.folder + "/") : FolderOf(r.path)));
    return;
  }
  if (!r.all) {
    AddFile(r.path);
    return;
  }
  std::vector<std::string> pictures;
  // Takes the folder's own files without its subfolders, unlike the ScanPictureTree search of
  // directory mode.
  ListFolderPictures(r.folder, gif_bound_, pictures);
  for (const std::string& p : pictures) AddFile(p);
}

void TSlideSetDlg::CmDelete() {
  // selectedItems() returns a list of its own, so the deletions below do not disturb the loop over
  // it.
  const QList<QListWidgetItem*> chosen = list_->selectedItems();
  if (chosen.isEmpty()) return;
  if (lm_message_box(kSlideSetDeleteQuestion, kSlideSetDeleteCaption,
                     LM_MB_OKCANCEL | LM_MB_ICONQUESTION) != LM_IDOK)
    return;
  // Deleting an item also takes it out of its list widget. next_key_ stays, so keys already in the
  // file are not reused.
  for (QListWidgetItem* item : chosen) delete item;
}
