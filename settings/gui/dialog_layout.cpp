/*
 * Builds a dialog's controls from a table in dialog units and widens those whose text does not
 * fit. Build() creates each widget, sets its geometry and registers it with a Placement; once all
 * are known, Fit() works out the new rectangles, applies them and widens the dialog if needed. The
 * dialog must have its font and size before Build(), since the controls inherit the one and the
 * right margin is measured from the other.
 */
#include "settings/gui/dialog_layout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <cstdlib>
#include <vector>

#include "resources/ui_text.h"

DialogUnits::DialogUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  const int sample =
      metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // Average width of the 52 letters, rounded to the nearest pixel: a sample of 390 gives 390 / 26
  // = 15, and (15 + 1) / 2 = 8 for an average of 7.5. The lower bound of 1 keeps the units from
  // collapsing to zero.
  base_x = qMax(1, (sample / 26 + 1) / 2);
  base_y = qMax(1, metrics.height());
}

namespace {

// The families are tried in order, so the later names serve systems without the first ones.
QFont DialogFont(const QStringList& families) {
  QFont font;
  font.setFamilies(families);
  font.setPointSize(10);
  return font;
}

QWidget* MakeControl(QWidget* dialog, const ControlRow& c) {
  const QString text = QTr(c.text ? c.text : "");
  switch (c.kind) {
    case ControlKind::kLabel:
    case ControlKind::kCentredLabel: {
      auto* label = new QLabel(text, dialog);
      // Keeps a text that looks like markup from being shown as rich text.
      label->setTextFormat(Qt::PlainText);
      label->setAlignment(c.kind == ControlKind::kLabel ? Qt::AlignLeft | Qt::AlignTop
                                                        : Qt::AlignHCenter | Qt::AlignTop);
      return label;
    }
    case ControlKind::kFrame: {
      auto* frame = new QFrame(dialog);
      frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
      return frame;
    }
    case ControlKind::kGroup:
      return new QGroupBox(text, dialog);
    case ControlKind::kEdit: {
      auto* edit = new QLineEdit(text, dialog);
      edit->setTextMargins(0, 0, 0, 0);
      return edit;
    }
    case ControlKind::kCheck:
      return new QCheckBox(text, dialog);
    case ControlKind::kRadio: {
      auto* radio = new QRadioButton(text, dialog);
      radio->setAutoExclusive(false);  // the dialog groups its radio buttons itself
      return radio;
    }
    case ControlKind::kPush:
    case ControlKind::kDefaultPush: {
      auto* button = new QPushButton(text, dialog);
      // In a QDialog a push button is auto-default unless told otherwise, and would take over the
      // Enter key from the kDefaultPush button when focused.
      button->setAutoDefault(false);
      button->setDefault(c.kind == ControlKind::kDefaultPush);
      return button;
    }
    case ControlKind::kList:
      return new QListWidget(dialog);
    case ControlKind::kDropDown:
      return new QComboBox(dialog);
  }
  return nullptr;
}

// What a button or group title draws: "&&" is one ampersand, a single "&" marks the mnemonic.
QString VisibleText(QString text) {
  // Double ampersands are parked as \x01 so that removing the single ones spares them: "A&&B &C"
  // becomes "A&B C".
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return text;
}

// The width a control's text needs beyond what its place leaves it, in pixels; 0 when it fits.
int MissingWidth(QWidget* w) {
  QStyle* style = w->style();
  const QFontMetrics metrics(w->font());
  auto shortfall = [&](const QString& text, int room) {
    return qMax(0, metrics.horizontalAdvance(VisibleText(text)) - room);
  };
  // A label without a buddy draws its ampersands as they are, so its text is measured unstripped.
  if (auto* label = qobject_cast<QLabel*>(w))
    return qMax(0, metrics.horizontalAdvance(label->text()) - label->contentsRect().width());
  if (auto* box = qobject_cast<QGroupBox*>(w)) {
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect label =
        style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    // The room runs from where the style starts the title to the right edge of the box.
    return shortfall(box->title(), box->width() - label.left());
  }
  QStyleOptionButton option;
  option.initFrom(w);
  if (auto* check = qobject_cast<QCheckBox*>(w))
    return shortfall(check->text(),
                     style->subElementRect(QStyle::SE_CheckBoxContents, &option, w).width());
  if (auto* radio = qobject_cast<QRadioButton*>(w))
    return shortfall(radio->text(),
                     style->subElementRect(QStyle::SE_RadioButtonContents, &option, w).width());
  if (auto* push = qobject_cast<QPushButton*>(w))
    return shortfall(push->text(),
                     style->subElementRect(QStyle::SE_PushButtonContents, &option, w).width());
  // Edits, lists, drop-downs and plain frames keep the width from the table.
  return 0;
}

// Controls placed from a table, widened where their text (in the user's language) needs it.
// A control that grows pushes the controls to its right on the rows it spans, and the frames
// around it keep their room beside it, so that nothing comes to lie on anything else.
class Placement {
 public:
  // Takes the widget's current geometry as the table's place, so call it after setGeometry().
  void Add(QWidget* w, bool frame) { placed_.push_back({w, w->geometry(), w->geometry(), frame}); }

  void Fit(QWidget* dialog) {
    // Taken before anything grows: with a dialog 300 wide and controls ending at 290 the margin is
    // 10, and controls that then reach 310 make the dialog 320 wide.
    const int margin = dialog->width() - Right();
    for (size_t i = 0; i < placed_.size(); ++i) {
      if (const int g = MissingWidth(placed_[i].widget); g > 0) Grow(i, g);
    }
    // Applied only after the loop, so each shortfall above is measured on the geometry the table
    // gave.
    for (const Placed& p : placed_) p.widget->setGeometry(p.rect);
    if (Right() + margin > dialog->width())
      dialog->setFixedSize(Right() + margin, dialog->height());
  }

 private:
  struct Placed {
    QWidget* widget;
    // `first` never changes, so which frame surrounds which control is still known after things
    // have moved.
    QRect rect, first;  // now, and as the table placed it
    bool frame;
  };

  // QRect::right() is x + width - 1; this is the first pixel beyond the rectangle.
  static int RightOf(const QRect& r) { return r.x() + r.width(); }

  int Right() const {
    int right = 0;
    for (const Placed& p : placed_) right = qMax(right, RightOf(p.rect));
    return right;
  }

  void Grow(size_t i, int g) {
    const QRect old = placed_[i].rect;
    placed_[i].rect.setWidth(old.width() + g);
    std::vector<size_t> moved = {i};
    for (size_t j = 0; j < placed_.size(); ++j) {
      QRect& r = placed_[j].rect;
      // Compared with the old right edge: a control from 10 to 60 that grows by 20 must still push
      // a neighbour at 65, which the new edge of 80 would miss. The other two tests ask for a
      // shared pixel row.
      if (j != i && r.x() >= RightOf(old) && r.top() <= old.bottom() && r.bottom() >= old.top()) {
        r.translate(g, 0);
        moved.push_back(j);
      }
    }
    // Runs after the whole row has shifted, because a frame that grows here calls Grow() again and
    // pushes what lies to its own right.
    for (size_t j : moved) KeepInFrames(j);
  }

  // Each frame the table drew around control `i` keeps the room it left on its right.
  void KeepInFrames(size_t i) {
    // Frames need no pass of their own: an outer frame also contains the control inside the inner
    // one and is found through it.
    if (placed_[i].frame) return;
    for (size_t f = 0; f < placed_.size(); ++f) {
      const Placed& frame = placed_[f];
      if (!frame.frame || !frame.first.contains(placed_[i].first)) continue;
      // If the table ended the frame at 200 and the control at 180, the room is 20; a control now
      // ending at 195 needs the frame to reach 215, so it grows by 15.
      const int room = RightOf(frame.first) - RightOf(placed_[i].first);
      const int need = RightOf(placed_[i].rect) + room - RightOf(frame.rect);
      if (need > 0) Grow(f, need);
    }
  }

  std::vector<Placed> placed_;
};

}  // namespace

QFont GothicDialogFont() {
  return DialogFont({"ＭＳ ゴシック", "MS Gothic", "IPAGothic", "IPAexGothic"});
}

QFont MinchoDialogFont() {
  return DialogFont({"ＭＳ 明朝", "MS Mincho", "IPAMincho", "IPAexMincho", "IPAGothic"});
}

void DialogControls::Build(QWidget* dialog, std::span<const ControlRow> controls,
                           const DialogUnits& units) {
  Placement placement;
  for (const ControlRow& c : controls) {
    QWidget* w = MakeControl(dialog, c);
    // A drop-down list's height is that of its open list; the closed box is one line high.
    const int h =
        c.kind == ControlKind::kDropDown ? qMax(w->sizeHint().height(), units.Y(12)) : units.Y(c.h);
    w->setGeometry(units.X(c.x), units.Y(c.y), units.X(c.w), h);
    placement.Add(w, c.kind == ControlKind::kGroup || c.kind == ControlKind::kFrame);
    // Controls without a positive id get no object name and cannot be looked up later.
    if (c.id > 0) {
      w->setObjectName(QString::number(c.id));
      by_id_[c.id] = w;
    }
  }
  placement.Fit(dialog);
}

// Only the first `max_chars` characters count, so "12345" with a limit of 4 gives 1234. Parsing
// stops at the first non-digit: "12px" gives 12, and a text with no leading number gives 0. Values
// beyond the range of long are clamped to its limits.
long AtolOfText(const QString& text, int max_chars) {
  const QByteArray bytes = text.left(max_chars).toUtf8();
  return std::strtol(bytes.constData(), nullptr, 10);
}
