// Dialogs laid out from their resource tables: controls placed in dialog units of the dialog's
// font, as the window system's dialog manager converts them, and found again by their ids.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <map>
#include <span>

class QWidget;

// Dialog units to pixels for a font: a quarter of the average character width across, an eighth
// of the character height down.
struct DialogUnits {
  int base_x = 1, base_y = 1;
  explicit DialogUnits(const QFont& font);
  int X(int dlu) const { return dlu * base_x / 4; }
  int Y(int dlu) const { return dlu * base_y / 8; }
  QRect Map(int x, int y, int w, int h) const { return {X(x), Y(y), X(w), Y(h)}; }
};

// The dialogs' fonts at 10 points: the resource's face where it exists, else the Japanese
// Gothic or Mincho face that the set-up installs.
QFont GothicDialogFont();
QFont MinchoDialogFont();

enum class ControlKind {
  kLabel,         // static text, left-aligned
  kCentredLabel,  // static text, centred
  kFrame,         // a shaded frame without text
  kGroup,         // a group frame with its title
  kEdit,
  kCheck,
  kRadio,
  kPush,
  kDefaultPush,
  kList,
  kDropDown,
};

// One control of a dialog resource; id -1 for the unnamed statics.
struct ControlRow {
  int id;
  ControlKind kind;
  const char* text;  // UTF-8; "&" marks the mnemonic, "&&" a literal ampersand
  int x, y, w, h;    // dialog units
};

// The dialog's controls by id, made from a table in tab order; controls with an id get it as
// their object name, so that tests find them.
class DialogControls {
 public:
  void Build(QWidget* dialog, std::span<const ControlRow> controls, const DialogUnits& units);
  template <typename W>
  W* Get(int id) const {
    const auto it = by_id_.find(id);
    return it == by_id_.end() ? nullptr : qobject_cast<W*>(it->second);
  }

 private:
  std::map<int, QWidget*> by_id_;
};

// The integer that the C library's atol reads from the first `max_chars` characters of `text`:
// leading blanks, a sign, decimal digits; 0 when there are none.
long AtolOfText(const QString& text, int max_chars);
