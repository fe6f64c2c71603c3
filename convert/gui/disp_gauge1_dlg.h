// The progress gauge of a conversion run: a text line, a bar from 0 to 100 and Cancel. Cancel
// and the close box tell the owner (UM_GAUGECANCEL); the screen saver stays off meanwhile.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;
class ScreenSaverInhibit;

class TDispGauge1Dlg : public QDialog {
  Q_OBJECT

 public:
  enum ControlId { idText = 801, idGauge = 802 };

  // `bus_name`: the D-Bus connection that inhibits the screen saver (the session bus if empty).
  TDispGauge1Dlg(QWidget* parent, const char* resource, const QString& bus_name = QString());
  ~TDispGauge1Dlg() override;

  void SetGaugeValue(int percent);
  void SetGaugeText(const QString& text);
  int GaugeValue() const;
  QString GaugeText() const;
  const ScreenSaverInhibit* Inhibit() const { return inhibit_; }

 signals:
  // UM_GAUGECANCEL, sent to the owner with wParam 2 and lParam 0.
  void gaugeCancel(int wparam, int lparam);

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  void CancelButton();

  QLabel* text_ = nullptr;
  QProgressBar* gauge_ = nullptr;
  ScreenSaverInhibit* inhibit_ = nullptr;
  QString bus_name_;
  bool centred_ = false;
  bool closing_ = false;
};
