/*
 * Edits the viewer's options through a form that works on a private copy. The constructor lays out
 * the controls from a table, limits what can be typed and fills the form from the copy. OK reads
 * the controls back, puts each value in the copy and in the INI file, and then hands the whole
 * copy to the caller's record. Cancel goes straight to reject, leaving the caller's values and the
 * file untouched. One table of colour rows serves both filling and storing, so each edit keeps to
 * the same field in both directions.
 */
#include "settings/gui/sys_conf_set_dlg.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

#include "resources/ui_text.h"
#include "settings/gui/centre_on_desktop.h"
#include "settings/gui/settings_gui_texts.h"
#include "settings/gui/settings_write_report.h"
#include "settings/profile.h"
#include "settings/settings_keys.h"

namespace {

using K = ControlKind;
using D = TSysConfSetDlg;

// In dialog units like the table below; the constructor converts them with the dialog's own font.
constexpr int kDialogWidth = 201, kDialogHeight = 257;

// The resource's controls in tab order; the edit texts are placeholders that set-up replaces.
constexpr ControlRow kControls[] = {
    {-1, K::kGroup, "ＪＰＥＧの保存", 5, 7, 145, 54},
    {-1, K::kLabel, "品質:", 8, 27, 21, 8},
    {D::idQuality, K::kEdit, "75", 33, 25, 16, 12},
    {-1, K::kLabel, "[100-0]", 52, 27, 29, 8},
    {D::idProgressive, K::kCheck, "Progressive JPEG", 9, 45, 75, 10},
    {-1, K::kGroup, "ﾃﾞｨﾚｸﾀ有効画素", 5, 65, 145, 54},
    {-1, K::kLabel, "横:", 10, 84, 14, 8},
    {D::idDxrWidth, K::kEdit, "100", 25, 82, 16, 12},
    {-1, K::kLabel, "以上", 44, 84, 20, 8},
    {-1, K::kLabel, "縦:", 10, 102, 14, 8},
    {D::idDxrHeight, K::kEdit, "100", 25, 100, 16, 12},
    {-1, K::kLabel, "以上", 44, 102, 20, 8},
    {D::idPalette1, K::kRadio, "パレット１", 75, 80, 70, 12},
    {D::idPalette2, K::kRadio, "パレット２", 75, 92, 70, 12},
    {D::idPaletteFile, K::kRadio, "ﾊﾟﾚｯﾄﾌｧｲﾙ使用", 75, 104, 70, 12},
    {-1, K::kGroup, "画像の無効画素", 5, 125, 145, 63},
    {-1, K::kCentredLabel, "以上", 35, 137, 20, 8},
    {-1, K::kCentredLabel, "以下", 75, 137, 20, 8},
    {-1, K::kLabel, "R:", 18, 149, 12, 8},
    {D::idRLow, K::kEdit, "0", 37, 147, 16, 12},
    {-1, K::kCentredLabel, "～", 58, 149, 14, 8},
    {D::idRHigh, K::kEdit, "32", 77, 147, 16, 12},
    {-1, K::kLabel, "[0-255]", 98, 149, 30, 8},
    {-1, K::kLabel, "G:", 18, 161, 12, 8},
    {D::idGLow, K::kEdit, "0", 37, 159, 16, 12},
    {-1, K::kCentredLabel, "～", 58, 161, 14, 8},
    {D::idGHigh, K::kEdit, "32", 77, 159, 16, 12},
    {-1, K::kLabel, "[0-255]", 98, 161, 30, 8},
    {-1, K::kLabel, "B:", 18, 173, 12, 8},
    {D::idBLow, K::kEdit, "0", 37, 171, 16, 12},
    {-1, K::kCentredLabel, "～", 58, 173, 14, 8},
    {D::idBHigh, K::kEdit, "32", 77, 171, 16, 12},
    {-1, K::kLabel, "[0-255]", 98, 173, 30, 8},
    {-1, K::kGroup, "その他", 5, 188, 145, 64},
    {D::idToolbar, K::kCheck, "ツールバーの表示", 8, 205, 96, 10},
    {D::idAutoDisplay, K::kCheck, "DRAG&&DROP 時自動表示", 8, 219, 100, 10},
    {D::idFilerLink, K::kCheck, "ﾌｧｲﾗｰと連動させる", 8, 233, 96, 10},
    {1, K::kDefaultPush, "了解", 160, 16, 35, 14},
    {2, K::kPush, "取消", 160, 43, 35, 14},
};

// Low and high edit of each colour row, with the copy's fields and their keys.
struct ColourRow {
  int low_id, high_id;
  // Pointers to members let one loop reach all three colour pairs of a record.
  int32_t TViewSettings::*low;
  int32_t TViewSettings::*high;
  const char* low_key;
  const char* high_key;
};
constexpr ColourRow kColourRows[] = {
    {D::idRLow, D::idRHigh, &TViewSettings::PcdRLow, &TViewSettings::PcdRHigh, ini::kKeyPcdRLow,
     ini::kKeyPcdRHigh},
    {D::idGLow, D::idGHigh, &TViewSettings::PcdGLow, &TViewSettings::PcdGHigh, ini::kKeyPcdGLow,
     ini::kKeyPcdGHigh},
    {D::idBLow, D::idBHigh, &TViewSettings::PcdBLow, &TViewSettings::PcdBHigh, ini::kKeyPcdBLow,
     ini::kKeyPcdBHigh},
};

// The position in this array is the stored UseDirPalette value: 0, 1 or 2. CmOk maps the radios
// back to the same numbers, so the order here must not change alone.
constexpr int kPaletteRadios[] = {D::idPalette1, D::idPalette2, D::idPaletteFile};

// The edits are read with at most 3 characters.
constexpr int kEditChars = 3;

// The largest number each edit takes, as its label shows; the movie sizes take any 3 digits.
struct EditLimit {
  int id, max;
};
constexpr EditLimit kEditLimits[] = {
    {D::idQuality, 100}, {D::idDxrWidth, 999}, {D::idDxrHeight, 999},
    {D::idRLow, 255},    {D::idRHigh, 255},    {D::idGLow, 255},
    {D::idGHigh, 255},   {D::idBLow, 255},     {D::idBHigh, 255},
};

// Digits only, up to a limit: "-5x" cannot be typed, nor a quality of 150.
class DigitsUpTo : public QValidator {
 public:
  DigitsUpTo(int max, QObject* parent) : QValidator(parent), max_(max) {}
  State validate(QString& text, int&) const override {
    // An empty edit has to be allowed while typing, or the last digit could not be deleted before
    // a new one is entered.
    if (text.isEmpty()) return Intermediate;
    for (const QChar c : text)
      if (c < u'0' || c > u'9') return Invalid;
    // With a limit of 100, "15" passes and the further 0 that would make "150" is refused. toInt
    // gives 0 on overflow, which would pass, so this relies on the edits' three-character limit.
    return text.toInt() <= max_ ? Acceptable : Invalid;
  }

 private:
  int max_;
};

}  // namespace

// For example, 40 and 16 come back as 16 and 40, and -5 and 300 as 0 and 255. Both values are
// changed in place.
void ApplyColourRange(int32_t& low, int32_t& high) {
  if (low < 0) low = 0;
  if (high >= 256) high = 255;
  if (high < low) std::swap(low, high);
}

// Both pointers are kept until OK, so what they point to must outlive the dialog. `settings` is
// copied at once and must not be null; a null `show_toolbar` is accepted and means there is no
// toolbar choice to store.
TSysConfSetDlg::TSysConfSetDlg(QWidget* parent, const char* resource, TViewSettings* settings,
                               int* show_toolbar, std::string ini_path, bool toolbar_enabled)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      settings_(settings),
      copy_(*settings),
      show_toolbar_(show_toolbar),
      ini_path_(std::move(ini_path)) {
  setObjectName(QString::fromUtf8(resource));
  setWindowTitle(QTr(settings_gui_text::kSysConfCaption));
  setFont(GothicDialogFont());
  // Must follow setFont: the units are measured from the font, and the window size and all control
  // positions depend on them.
  const DialogUnits du(font());
  setFixedSize(du.X(kDialogWidth), du.Y(kDialogHeight));
  // Has to come before every Get below, which finds nothing until the controls are built.
  controls_.Build(this, kControls, du);
  // Qt then unchecks the sibling radios whenever one is chosen.
  for (int id : kPaletteRadios) controls_.Get<QAbstractButton>(id)->setAutoExclusive(true);
  for (const EditLimit& e : kEditLimits) {
    auto* edit = controls_.Get<QLineEdit>(e.id);
    edit->setMaxLength(kEditChars);
    // The edit is the validator's parent, so Qt deletes the two together.
    edit->setValidator(new DigitsUpTo(e.max, edit));
  }
  // A disabled box still shows its state, and CmOk still stores it.
  controls_.Get<QAbstractButton>(idToolbar)->setEnabled(toolbar_enabled);
  // Ids 1 and 2 are the OK and cancel buttons at the end of the control table.
  connect(controls_.Get<QPushButton>(1), &QPushButton::clicked, this, &TSysConfSetDlg::CmOk);
  connect(controls_.Get<QPushButton>(2), &QPushButton::clicked, this, &QDialog::reject);
  SetupWindow();
}

void TSysConfSetDlg::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Only the first show centres the window, so one that is hidden and shown again stays where the
  // user moved it.
  if (!centred_) {
    centred_ = true;
    CentreOnDesktop(this);
  }
}

// The id must belong to a button of the table: the lookup's result is used without a null test,
// here and in the other helpers.
bool TSysConfSetDlg::Checked(int id) const {
  return controls_.Get<QAbstractButton>(id)->isChecked();
}

void TSysConfSetDlg::SetChecked(int id, bool on) {
  controls_.Get<QAbstractButton>(id)->setChecked(on);
}

void TSysConfSetDlg::SetEdit(int id, int32_t value) {
  controls_.Get<QLineEdit>(id)->setText(QString::number(value));
}

int32_t TSysConfSetDlg::ReadEdit(int id) const {
  // Three characters can give no more than -99 to 999, so narrowing from long loses nothing. An
  // edit left empty reads as 0.
  return static_cast<int32_t>(AtolOfText(controls_.Get<QLineEdit>(id)->text(), kEditChars));
}

void TSysConfSetDlg::SetupWindow() {
  // Only the exact value 1 ticks a box; any other number shows it clear. Without a toolbar pointer
  // this box stays clear too.
  SetChecked(idToolbar, show_toolbar_ && *show_toolbar_ == 1);
  SetChecked(idAutoDisplay, copy_.AutoDisplay == 1);
  SetChecked(idFilerLink, copy_.FilerLink == 1);
  SetChecked(idProgressive, copy_.ProgressiveJpeg == 1);
  SetEdit(idQuality, copy_.JpegQuality);
  // Guards the array index, since the stored number may be anything. With a value such as 5 no
  // radio is set here, and OK stores 0 unless the user picks one.
  if (copy_.UseDirPalette >= 0 && copy_.UseDirPalette <= 2)
    SetChecked(kPaletteRadios[copy_.UseDirPalette], true);
  SetEdit(idDxrWidth, copy_.DxrWidth);
  SetEdit(idDxrHeight, copy_.DxrHeight);
  for (const ColourRow& row : kColourRows) {
    // Orders the pair in the copy itself, not just in the edits, so Copy() shows the corrected
    // range even before OK. The caller's record is not touched.
    ApplyColourRange(copy_.*row.low, copy_.*row.high);
    SetEdit(row.low_id, copy_.*row.low);
    SetEdit(row.high_id, copy_.*row.high);
  }
}

// A failed write does not stop the rest: every key is still attempted, the new values take effect
// in memory, and the dialog closes in any case.
void TSysConfSetDlg::CmOk() {
  const TProfile slide(ini::kSectionSlideShow, ini_path_);
  SettingsWriteReport written(ini_path_);
  // The field is set before the write is tried, so the session uses the new value even when the
  // file does not take it.
  auto store = [&](const char* key, int32_t& field, int32_t value) {
    field = value;
    written(slide.WriteInt(key, value));
  };
  store(ini::kKeyProgressiveJpeg, copy_.ProgressiveJpeg, Checked(idProgressive) ? 1 : 0);
  // The third radio gives 2 and the second 1; the first, or none at all, gives 0.
  store(ini::kKeyUseDirPalette, copy_.UseDirPalette,
        Checked(idPaletteFile) ? 2
        : Checked(idPalette2)  ? 1
                               : 0);
  store(ini::kKeyJpegQuality, copy_.JpegQuality, ReadEdit(idQuality));
  store(ini::kKeyDxrWidth, copy_.DxrWidth, ReadEdit(idDxrWidth));
  store(ini::kKeyDxrHeight, copy_.DxrHeight, ReadEdit(idDxrHeight));
  for (const ColourRow& row : kColourRows) {
    int32_t low = ReadEdit(row.low_id), high = ReadEdit(row.high_id);
    // Applied again because the user may have typed the bounds the wrong way round: 200 and 50 are
    // stored as 50 and 200.
    ApplyColourRange(low, high);
    store(row.low_key, copy_.*row.low, low);
    store(row.high_key, copy_.*row.high, high);
  }
  store(ini::kKeyAutoDisplay, copy_.AutoDisplay, Checked(idAutoDisplay) ? 1 : 0);
  store(ini::kKeyFilerLink, copy_.FilerLink, Checked(idFilerLink) ? 1 : 0);
  *settings_ = copy_;
  // The toolbar choice is not part of the settings record: it has its own variable and lives in
  // another section of the same file.
  if (show_toolbar_) {
    *show_toolbar_ = Checked(idToolbar) ? 1 : 0;
    written(
        TProfile(ini::kSectionEnvironment, ini_path_).WriteInt(ini::kKeyToolbar, *show_toolbar_));
  }
  // Comes after the last write so that one box covers them all, and before accept so that it
  // appears while the dialog is still open. It shows nothing when all writes succeeded.
  written.ReportOnce();
  accept();
}
