/*
 * Shows progress that the owner pushes in and tells the owner once when the user leaves by button,
 * Escape or close box. Button and Escape go through CancelButton, the close box through
 * closeEvent. Both set closing_ before the window closes, so the base class's own call to reject()
 * passes straight on without a second signal. The screen saver is inhibited from the first show
 * until the close.
 */
#include "convert/gui/disp_gauge1_dlg.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "convert/gui/convert_gui_texts.h"
#include "convert/gui/screen_saver_inhibit.h"
#include "resources/ui_text.h"
#include "settings/gui/centre_on_desktop.h"
#include "settings/gui/dialog_layout.h"

namespace {

using K = ControlKind;
constexpr int kDialogWidth = 194, kDialogHeight = 72;
constexpr ControlRow kControls[] = {
    {-1, K::kFrame, nullptr, 3, 5, 188, 44},
    {TDispGauge1Dlg::idText, K::kCentredLabel, "", 17, 13, 162, 8},
    {2, K::kDefaultPush, "Cancel", 72, 54, 50, 14},
};

}  // namespace

TDispGauge1Dlg::TDispGauge1Dlg(QWidget* parent, const char* resource, const QString& bus_name)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      bus_name_(bus_name) {
  setObjectName(QString::fromUtf8(resource));
  setModal(false);
  setWindowTitle(QTr(convert_gui_text::kGaugeCaption));
  setFont(MinchoDialogFont());
  const DialogUnits du(font());
  setFixedSize(du.X(kDialogWidth), du.Y(kDialogHeight));
  DialogControls controls;
  controls.Build(this, kControls, du);
  text_ = controls.Get<QLabel>(idText);
  auto* cancel = controls.Get<QPushButton>(2);
  connect(cancel, &QPushButton::clicked, this, &TDispGauge1Dlg::CancelButton);
  // The gauge 802 at 8, 33, 177 x 7 dialog units, from 0 to 100.
  gauge_ = new QProgressBar(this);
  gauge_->setObjectName(QString::number(idGauge));
  gauge_->setTextVisible(false);
  gauge_->setGeometry(du.Map(8, 33, 177, 7));
  gauge_->setRange(0, 100);
  gauge_->setValue(0);
}

TDispGauge1Dlg::~TDispGauge1Dlg() = default;

void TDispGauge1Dlg::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Kept from the first show on, so showing the window again does not ask for a second inhibition.
  if (!inhibit_)
    inhibit_ = new ScreenSaverInhibit(QTr(convert_gui_text::kGaugeCaption), this, bus_name_);
  if (!centred_) {
    centred_ = true;
    CentreOnDesktop(this);
  }
}

void TDispGauge1Dlg::SetGaugeValue(int percent) {
  // QProgressBar ignores values outside its range, so 130 is brought down to 100 and -5 up to 0
  // instead of being dropped.
  gauge_->setValue(qBound(0, percent, 100));
}

void TDispGauge1Dlg::SetGaugeText(const QString& text) {
  text_->setText(text);
}

int TDispGauge1Dlg::GaugeValue() const {
  return gauge_->value();
}

QString TDispGauge1Dlg::GaugeText() const {
  return text_->text();
}

// Cancel: the gauge closes first, then tells its owner.
void TDispGauge1Dlg::CancelButton() {
  closing_ = true;
  if (inhibit_) inhibit_->Release();
  done(QDialog::Rejected);
  emit gaugeCancel(2, 0);
}

// The close box (or Alt+F4): the owner hears first, then the gauge closes.
void TDispGauge1Dlg::closeEvent(QCloseEvent* e) {
  // When Cancel has already begun the close, this is skipped and the owner is not told twice.
  if (!closing_) {
    closing_ = true;
    emit gaugeCancel(2, 0);
  }
  if (inhibit_) inhibit_->Release();
  QDialog::closeEvent(e);
}

// Escape stands for Cancel.
void TDispGauge1Dlg::reject() {
  // QDialog::closeEvent() calls reject() on a visible dialog; with closing_ set it must reach the
  // base version, or CancelButton would emit again.
  if (closing_) {
    QDialog::reject();
    return;
  }
  CancelButton();
}
