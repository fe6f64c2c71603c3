#include "settings/gui/dialog_layout.h"
#include "resources/ui_text.h"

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
#include <cstdlib>

DialogUnits::DialogUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  const int sample =
      metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  base_x = qMax(1, (sample / 26 + 1) / 2);
  base_y = qMax(1, metrics.height());
}

namespace {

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

}  // namespace

QFont GothicDialogFont() {
  return DialogFont({"ＭＳ ゴシック", "MS Gothic", "IPAGothic", "IPAexGothic"});
}

QFont MinchoDialogFont() {
  return DialogFont({"ＭＳ 明朝", "MS Mincho", "IPAMincho", "IPAexMincho", "IPAGothic"});
}

void DialogControls::Build(QWidget* dialog, std::span<const ControlRow> controls,
                           const DialogUnits& units) {
  for (const ControlRow& c : controls) {
    QWidget* w = MakeControl(dialog, c);
    // A drop-down list's height is that of its open list; the closed box is one line high.
    const int h =
        c.kind == ControlKind::kDropDown ? qMax(w->sizeHint().height(), units.Y(12)) : units.Y(c.h);
    w->setGeometry(units.X(c.x), units.Y(c.y), units.X(c.w), h);
    if (c.id > 0) {
      w->setObjectName(QString::number(c.id));
      by_id_[c.id] = w;
    }
  }
}

long AtolOfText(const QString& text, int max_chars) {
  const QByteArray bytes = text.left(max_chars).toUtf8();
  return std::strtol(bytes.constData(), nullptr, 10);
}
