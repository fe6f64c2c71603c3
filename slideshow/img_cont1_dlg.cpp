// The continuous-display dialog.
#include "slideshow/img_cont1_dlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "resources/ui_text.h"
#include "slideshow/browse_messages.h"

namespace {

// The texts and layout of the dialog, in dialog units of its font.
constexpr const char* kCaption = "連続表示";
constexpr const char* kPromptTitle = "指定画像のＮＯを入力して下さい";
constexpr const char* kPromptLabel = "画像ＮＯ";
constexpr int kDialogWidthDlu = 45;
constexpr int kDialogHeightDlu = 81;
// Nine digits reach at most 999999999, which fits even a 32-bit long, so the conversion of the
// typed text cannot overflow.
constexpr int kPromptDigits = 9;

// BuildControls also uses these numbers as object names, so the Next button is found as "901".
enum ControlId { idNext = 901, idPrev = 902, idClose = 903, idNumber = 904 };

struct ControlLayout {
  int id;
  const char* text;
  int x, y, w, h;
};
// The buttons are created in this order, which Qt takes as their tab order: Next, Previous,
// Number, Close.
constexpr ControlLayout kControls[] = {
    {idNext, "次画像(&N)", 3, 6, 38, 14},
    {idPrev, "前画像(&P)", 3, 23, 38, 14},
    {idNumber, "画像(&I)", 3, 40, 38, 14},
    {idClose, "&CLOSE", 3, 65, 38, 14},
};

// Characters typed into the dialog (not into a button that takes them).
enum class CharAction { Cancel, Number, Next, Prev };
struct CharBinding {
  char ch;
  CharAction action;
};
// Matching is exact, so each letter is listed in both cases and works with Caps Lock on.
constexpr CharBinding kCharacters[] = {
    {'\x03', CharAction::Cancel}, {'\x1b', CharAction::Cancel}, {'C', CharAction::Cancel},
    {'c', CharAction::Cancel},    {'Q', CharAction::Cancel},    {'q', CharAction::Cancel},
    {'I', CharAction::Number},    {'i', CharAction::Number},    {'N', CharAction::Next},
    {'n', CharAction::Next},      {'P', CharAction::Prev},      {'p', CharAction::Prev},
};

// One prompt shared by all dialogs of the process. While it is empty, AskNumber runs the built-in
// one.
TImgCont1Dlg::NumberPrompt& PromptSeam() {
  static TImgCont1Dlg::NumberPrompt prompt;
  return prompt;
}

QFont DialogFont() {
  QFont font;
  font.setFamilies({"ＭＳ 明朝", "MS Mincho", "IPAMincho", "IPAexMincho", "IPAGothic"});
  font.setPointSize(10);
  return font;
}

// Dialog units to pixels for the dialog's font, as the window system's dialog manager does.
struct DialogUnits {
  int base_x, base_y;
  // The horizontal base is the average width of the 52 letters, rounded: a sample of 364 pixels
  // gives 364 / 26 = 14, then (14 + 1) / 2 = 7. With that base a width of 45 units becomes 45 * 7
  // / 4 = 78 pixels. qMax keeps a font without usable metrics from shrinking everything to
  // nothing.
  explicit DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int sample =
        metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    base_x = qMax(1, (sample / 26 + 1) / 2);
    base_y = qMax(1, metrics.height());
  }
  int X(int dlu) const { return dlu * base_x / 4; }
  int Y(int dlu) const { return dlu * base_y / 8; }
};

class NumberPromptDialog : public QDialog {
 public:
  NumberPromptDialog(QWidget* parent, int32_t count) : QDialog(parent) {
    setWindowTitle(QTr(kPromptTitle));
    auto* layout = new QVBoxLayout(this);
    // "%s（１－%ld）": the count in ASCII digits between full-width characters.
    layout->addWidget(new QLabel(QTr("%1（１－%2）").arg(QTr(kPromptLabel)).arg(count)));
    edit_ = new QLineEdit;
    edit_->setObjectName("number");
    edit_->setMaxLength(kPromptDigits);
    // The pattern also accepts an empty text, so OK works on an empty field and yields 0. The
    // count appears only in the label: a larger number passes through as typed, and the receiver
    // of gotoImage has to deal with it.
    edit_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit_));
    layout->addWidget(edit_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
  }
  // Decimal, an empty text giving 0.
  long Number() const { return edit_->text().toLong(); }

 private:
  QLineEdit* edit_;
};

}  // namespace

// With a desktop 1024 wide, a dialog 80 wide and fx 1, a viewer at left 300 puts the dialog at 300
// - 80 - 1 = 219. A viewer at left 50 and 400 wide has no room on its left, so the dialog goes to
// 450 + 1 = 451. A viewer spanning the desktop gets it over its own left edge.
QPoint ContDialogPlacement(const QRect& desktop, const QRect& viewer, QSize dialog, int fx, int fy,
                           int bx) {
  const int desk_width = desktop.width();
  const int left = viewer.left();
  const int right = viewer.left() + viewer.width();  // exclusive edge, as window rectangles
  // Never above the desktop, where the dialog's caption and first button could not be reached.
  const int y = std::max(viewer.top() - (bx + fy), desktop.top());
  const int w = dialog.width();
  if (left - w > 0 && left - w < desk_width) return {left - w - fx, y};
  if (right > 0 && right < desk_width) return {right + fx, y};
  return {left, y};
}

TImgCont1Dlg::TImgCont1Dlg(QWidget* parent, const char* resource, int32_t* nav_command,
                           int32_t count)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      count_(count) {
  setObjectName(QString::fromLatin1(resource));
  if (nav_command) *nav_command = navNone;
  setModal(false);
  setWindowTitle(QTr(kCaption));
  // Must precede BuildControls, which derives the pixel size of the window and its buttons from
  // font().
  setFont(DialogFont());
  BuildControls();
}

TImgCont1Dlg::~TImgCont1Dlg() {
  // Emitted while the QObject base is still whole, so connected slots still run. They should treat
  // the dialog as gone and not call into it.
  emit closed();
}

namespace {

// Stands in for the title bar's font, which is not the dialog's own. CaptionRoom and SetCaption
// must both measure with it, or the width reserved for the position would not match the width it
// is cut to.
QFont TitleFont() {
  QFont title = QApplication::font();
  title.setBold(true);
  return title;
}

// The caption's icon and close button.
int TitleButtons(const QWidget& dialog) {
  return 3 * dialog.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &dialog);
}

// Wide enough for the caption with the largest count, "[ N/N ]", beside the caption's icon
// and close button: the caption is the only place the position shows.
int CaptionRoom(const QWidget& dialog, int32_t count) {
  // arg() replaces both %1 marks at once, so a count of 120 measures "[ 120/120 ]", the widest
  // position it can show. A count below 1 is measured as 1.
  const QString caption = QString("[ %1/%1 ]").arg(std::max<int32_t>(count, 1));
  return QFontMetrics(TitleFont()).horizontalAdvance(caption) + TitleButtons(dialog);
}

}  // namespace

void TImgCont1Dlg::BuildControls() {
  const DialogUnits du(font());
  setFixedSize(std::max(du.X(kDialogWidthDlu), CaptionRoom(*this, count_)), du.Y(kDialogHeightDlu));
  for (const ControlLayout& c : kControls) {
    auto* button = new QPushButton(QTr(c.text), this);
    button->setObjectName(QString::number(c.id));
    button->setGeometry(du.X(c.x), du.Y(c.y), du.X(c.w), du.Y(c.h));
    switch (c.id) {
      case idNext:
        next_ = button;
        button->setDefault(true);  // Enter means Next
        connect(button, &QPushButton::clicked, this, &TImgCont1Dlg::nextImage);
        break;
      case idPrev:
        prev_ = button;
        connect(button, &QPushButton::clicked, this, &TImgCont1Dlg::prevImage);
        break;
      case idNumber:
        connect(button, &QPushButton::clicked, this, &TImgCont1Dlg::AskNumber);
        break;
      case idClose:
        connect(button, &QPushButton::clicked, this, &TImgCont1Dlg::CloseButton);
        break;
    }
  }
}

void TImgCont1Dlg::Create() {
  show();
  // A viewer may have disabled Next before this call; focus then stays where Qt put it. show() has
  // already run showEvent, so the dialog is in place when opened() goes out.
  if (next_->isEnabled()) next_->setFocus();
  emit opened();
}

void TImgCont1Dlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!placed_) {
    // Only the first show places the window; later ones leave it where the user moved it.
    placed_ = true;
    PlaceBesideParent();
  }
}

void TImgCont1Dlg::PlaceBesideParent() {
  QWidget* viewer = parentWidget();
  QScreen* screen = viewer ? viewer->screen() : QGuiApplication::primaryScreen();
  if (!viewer || !screen) return;
  const QRect desktop(QPoint(0, 0), screen->geometry().size());
  const QRect rect(viewer->mapToGlobal(QPoint(0, 0)), viewer->size());
  const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
  const int caption = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
  move(ContDialogPlacement(desktop, rect, frameGeometry().size(), frame, frame, caption));
}

void TImgCont1Dlg::SetNavButton(int which, bool enable) {
  QPushButton* target = which == 1 ? prev_ : next_;
  QPushButton* other = which == 1 ? next_ : prev_;
  // Done before disabling, because Qt would otherwise pass the focus to the next widget in tab
  // order, which after Previous is the number button.
  if (!enable) other->setFocus();
  target->setEnabled(enable);
}

QString ElideCaption(const QString& text, const QFontMetrics& metrics, int room) {
  if (metrics.horizontalAdvance(text) <= room) return text;
  static const QRegularExpression position(QStringLiteral("\\[ *\\d+/\\d+ *\\]"));
  const QRegularExpressionMatch m = position.match(text);
  // Without a position there is nothing to protect, so the whole text is cut in its middle.
  if (!m.hasMatch()) return metrics.elidedText(text, Qt::ElideMiddle, room);
  const QString before = text.left(m.capturedStart()), after = text.mid(m.capturedEnd());
  const int left = std::max(0, room - metrics.horizontalAdvance(m.captured()));
  // The room left goes to the text around the position, in the share each side had.
  const int whole = std::max(1, metrics.horizontalAdvance(before + after));
  // With 200 pixels of room and a position 60 wide, 140 are left. Text of 150 before and 50 after
  // it gets 140 * 150 / 200 = 105 and the remaining 35. The lower bound of 1 on the divisor covers
  // a caption that is nothing but the position.
  const int before_room = left * metrics.horizontalAdvance(before) / whole;
  auto cut = [&](const QString& part, int r) {
    return part.isEmpty() ? part : metrics.elidedText(part, Qt::ElideMiddle, r);
  };
  return cut(before, before_room) + m.captured() + cut(after, left - before_room);
}

void TImgCont1Dlg::SetCaption(const char* text) {
  const QFontMetrics metrics(TitleFont());
  setWindowTitle(
      ElideCaption(QString::fromUtf8(text), metrics, std::max(0, width() - TitleButtons(*this))));
}

void TImgCont1Dlg::SetNumberPrompt(NumberPrompt prompt) {
  PromptSeam() = std::move(prompt);
}

std::optional<long> TImgCont1Dlg::RunNumberPrompt(QWidget* parent, int32_t count) {
  NumberPromptDialog prompt(parent, count);
  if (prompt.exec() != QDialog::Accepted) return std::nullopt;
  return prompt.Number();
}

void TImgCont1Dlg::AskNumber() {
  const NumberPrompt& seam = PromptSeam();
  const std::optional<long> number = seam ? seam(this, count_) : RunNumberPrompt(this, count_);
  // A cancelled prompt does not move.
  if (number) emit gotoImage(*number);
}

// The flag tells closeEvent that the caller reports the end itself; without it a button or Esc
// would emit closeBrowse from there too.
void TImgCont1Dlg::CloseWindow() {
  closing_ = true;
  close();
  closing_ = false;
}

void TImgCont1Dlg::CloseButton() {
  // The window is closed before the signal, so the viewer handles closeBrowse with the dialog
  // already hidden.
  CloseWindow();
  emit closeBrowse();
}

// Esc through the dialog and the quit characters.
void TImgCont1Dlg::reject() {
  // Here the signal comes first, and CloseWindow still needs the object afterwards: a slot on
  // quitBrowse must not delete the dialog directly.
  emit quitBrowse();
  CloseWindow();
}

// The close box, the system menu, Alt+F4.
void TImgCont1Dlg::closeEvent(QCloseEvent* event) {
  if (!closing_ && isVisible()) emit closeBrowse();
  // QDialog's own closeEvent is left out on purpose: it calls reject(), which would add a
  // quitBrowse to the closeBrowse above.
  event->accept();
}

bool TImgCont1Dlg::HandleCharacter(const QString& text) {
  // Arrow and function keys carry no text and full-width letters lie above 0x7f; both return false
  // and go on to QDialog.
  if (text.size() != 1 || text[0].unicode() > 0x7f) return false;
  const char ch = static_cast<char>(text[0].unicode());
  for (const CharBinding& b : kCharacters) {
    if (b.ch != ch) continue;
    switch (b.action) {
      case CharAction::Cancel:
        reject();
        break;
      case CharAction::Number:
        AskNumber();
        break;
      case CharAction::Next:
        emit nextImage();
        break;
      case CharAction::Prev:
        emit prevImage();
        break;
    }
    return true;
  }
  return false;
}

void TImgCont1Dlg::keyPressEvent(QKeyEvent* event) {
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  if (ctrl && event->key() == Qt::Key_C) {
    reject();
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  // Ctrl combinations skip the table, so Ctrl+N does not act as a plain N.
  if (!ctrl && HandleCharacter(event->text())) return;
  // Enter and Return go to the default button (Next).
  QDialog::keyPressEvent(event);
}
