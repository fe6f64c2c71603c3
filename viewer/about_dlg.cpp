/*
 * Looks up product strings in a text resource of "query=value" lines and shows them in a
 * fixed-size dialog laid out in dialog units. ProjectRCVersion loads the resource once and takes
 * the translation number from it first, because the key of each later string lookup contains that
 * number. The dialog's constructor makes the labels and then calls SetupWindow, which copies the
 * strings into them; if the resource is missing or lacks an entry, the label concerned stays
 * empty.
 */
#include "viewer/about_dlg.h"

#include <QFile>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <cstdio>

#include "resources/pictures.h"
#include "resources/ui_text.h"
#include "settings/gui/centre_on_desktop.h"
#include "viewer/viewer_texts.h"

namespace {

constexpr char kTranslationQuery[] = "\\VarFileInfo\\Translation";

// One control of dialog 1100, in dialog units.
struct ControlLayout {
  int id;
  int x, y, w, h;
};
constexpr ControlLayout kOk{1, 32, 100, 50, 14};
constexpr ControlLayout kIcon{1001, 12, 11, 21, 20};
constexpr ControlLayout kTitle{-1, 42, 10, 110, 8};
constexpr ControlLayout kVersion{1103, 38, 23, 117, 7};
constexpr ControlLayout kLegal{1102, 9, 38, 176, 8};
constexpr ControlLayout kLine{-1, 5, 63, 184, 3};
constexpr ControlLayout kGroup{-1, 3, 3, 188, 92};
constexpr int kDialogWidth = 194, kDialogHeight = 119;

// Dialog units of the dialog's font: a quarter of the average character width, an eighth of
// the character height.
struct DialogUnits {
  double x, y;
  // Fractions are cut off, not rounded. With an average character width of 8 and a height of 16,
  // both factors are 2, so kOk becomes a 100 by 28 pixel button at (64, 200).
  QRect Map(const ControlLayout& c) const {
    return QRect(int(c.x * x), int(c.y * y), int(c.w * x), int(c.h * y));
  }
};

}  // namespace

ProjectRCVersion::ProjectRCVersion(const char* resource) {
  InitLumoraResources();
  QFile file(QString::fromUtf8(resource));
  if (!file.open(QIODevice::ReadOnly) || file.size() == 0) return;
  VersionData = std::make_unique<std::string>(file.readAll().toStdString());
  // Each line becomes a C string of its own, so Query can return pointers straight into the block.
  // A CR LF pair leaves an empty entry, which matches no key.
  for (char& c : *VersionData)
    if (c == '\n' || c == '\r') c = '\0';
  const char* translation = nullptr;
  unsigned long stored = 0;
  // A block without a readable hexadecimal translation is dropped whole, so HasVersionData is
  // false and every getter fails.
  if (!Query(kTranslationQuery, translation) || std::sscanf(translation, "%lx", &stored) != 1) {
    VersionData.reset();
    return;
  }
  // The block stores the language in the low half.
  const auto entry = static_cast<uint32_t>(stored);
  // Swaps the halves into the order the string keys use: a stored 04e40409 becomes 040904e4.
  Translation = (entry << 16) | (entry >> 16);
}

// The pointer returned in `value` belongs to VersionData and is valid only while this object
// lives. On failure `value` is left as it was.
bool ProjectRCVersion::Query(const std::string& query, const char*& value) const {
  if (!VersionData) return false;
  const std::string& data = *VersionData;
  const std::string key = query + "=";
  // Entries are "query=value", each ended by a zero byte since construction.
  for (size_t pos = 0; pos < data.size(); pos = data.find('\0', pos) + 1) {
    if (data.compare(pos, key.size(), key) == 0) {
      value = data.c_str() + pos + key.size();
      return true;
    }
    // After the last entry the loop's step would compute npos + 1, which is 0, and start over from
    // the beginning without end.
    if (data.find('\0', pos) == std::string::npos) break;
  }
  return false;
}

bool ProjectRCVersion::GetString(const char* key, const char*& text) const {
  if (!VersionData) return false;
  char query[128];
  // The number is written as eight lower-case digits, and Query compares exactly, so the block's
  // keys must be spelled the same way.
  std::snprintf(query, sizeof query, "\\StringFileInfo\\%08lx\\%s",
                static_cast<unsigned long>(Translation), key);
  return Query(query, text);
}

NesbarAboutDlg::NesbarAboutDlg(QWidget* parent, const char* resource)
    : QDialog(parent), resource_(resource) {
  setWindowTitle(QTr(kAboutCaption));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  QFont font(QTr(kAboutFontFamily), 10);
  setFont(font);
  // Measured with the font just set, so the dialog and its controls scale together with the text.
  const QFontMetrics fm(font);
  const DialogUnits du{fm.averageCharWidth() / 4.0, fm.height() / 8.0};
  setFixedSize(int(kDialogWidth * du.x), int(kDialogHeight * du.y));

  auto* group = new QFrame(this);
  group->setFrameStyle(QFrame::Box | QFrame::Sunken);
  group->setGeometry(du.Map(kGroup));
  auto* line = new QFrame(this);
  line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  line->setGeometry(du.Map(kLine));
  auto* icon = new QLabel(this);
  icon->setPixmap(ProgramIcon().pixmap(32, 32));
  // Only the position is scaled; the size stays at 32 pixels to fit the pixmap.
  icon->setGeometry(QRect(du.Map(kIcon).topLeft(), QSize(32, 32)));
  auto* title = new QLabel(QString::fromUtf8(kAboutTitle), this);
  title->setAlignment(Qt::AlignCenter);
  title->setGeometry(du.Map(kTitle));
  version_ = new QLabel(this);
  version_->setObjectName(QString::number(kVersion.id));
  version_->setAlignment(Qt::AlignCenter);
  version_->setGeometry(du.Map(kVersion));
  legal_ = new QLabel(this);
  legal_->setObjectName(QString::number(kLegal.id));
  legal_->setAlignment(Qt::AlignCenter);
  legal_->setGeometry(du.Map(kLegal));
  auto* ok = new QPushButton("&OK", this);
  ok->setDefault(true);
  ok->setGeometry(du.Map(kOk));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  SetupWindow();
}

void NesbarAboutDlg::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  CentreOnDesktop(this);
}

void NesbarAboutDlg::SetupWindow() {
  // A second run would take the finished version line as its middle part and put name and number
  // around it again.
  if (set_up_) return;
  set_up_ = true;
  ProjectRCVersion version(resource_);
  const char* name = nullptr;
  const char* number = nullptr;
  if (version.GetProductName(name) && version.GetProductVersion(number)) {
    const QString current = version_->text().left(127);
    version_->setText(QString::fromUtf8(name) + " " + current + " " + QString::fromUtf8(number));
  }
  const char* legal = nullptr;
  // fromUtf8 copies the text, which is needed because `version` and its block end with this
  // function.
  if (version.GetLegalNotice(legal)) legal_->setText(QString::fromUtf8(legal));
}

QString NesbarAboutDlg::VersionLine() const {
  return version_->text();
}

QString NesbarAboutDlg::LegalNotice() const {
  return legal_->text();
}
