// The conversion dialog's run: the choices taken from the controls, the gauge, and the work
// handed to the workers, during which the dialog takes no other command.
#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <algorithm>
#include <atomic>
#include <thread>

#include "convert/gui/conversion_run.h"
#include "convert/gui/disp_gauge1_dlg.h"
#include "convert/gui/img_chage1_dlg.h"
#include "convert/output_file.h"
#include "convert/parallel_run.h"
#include "settings/gui/dialog_layout.h"

namespace {

constexpr int kRateReadChars = 14;  // read from 721 at a run

std::atomic<int> g_running_dialogs{0};

// The gauge as the run's report; a cancelled gauge may be gone before the run ends.
class GaugeReport : public ConversionReport {
 public:
  explicit GaugeReport(TDispGauge1Dlg* gauge) : gauge_(gauge) {}
  void Percent(int percent) override {
    if (gauge_) gauge_->SetGaugeValue(percent);
  }
  void Text(const QString& text) override {
    if (gauge_) gauge_->SetGaugeText(text);
  }

 private:
  QPointer<TDispGauge1Dlg> gauge_;
};

}  // namespace

bool TImgChage1Dlg::AnyRunning() {
  return g_running_dialogs.load() > 0;
}

void TImgChage1Dlg::UmGaugeCancel(int, int) {
  CancelRequested = 1;
}

void TImgChage1Dlg::RunConversion() {
  if (running_) return;
  CancelRequested = 0;
  options_.CutImage = controls_.Get<QAbstractButton>(idCut)->isChecked() ? 1 : 0;
  options_.OutputFormat = kOutputJpeg;
  for (size_t f = 0; f < ConvertOutputFormats().size(); ++f)
    if (controls_.Get<QAbstractButton>(ConvertOutputFormats()[f].id)->isChecked())
      options_.OutputFormat = static_cast<int32_t>(f);
  if (OverwriteQuestionNeeded(options_) && !AskOverwrite()) return;
  if (controls_.Get<QAbstractButton>(idResize)->isChecked()) {
    options_.ResizeOn = 1;
    options_.ResizeRate = static_cast<int32_t>(
        AtolOfText(controls_.Get<QLineEdit>(idResizeRate)->text(), kRateReadChars));
    options_.ResizeFilter = controls_.Get<QComboBox>(idResizeFilter)->currentIndex();
  } else {
    options_.ResizeOn = 0;
  }
  SaveSection();

  std::vector<std::string> names;
  auto* files = controls_.Get<QListWidget>(idFiles);
  for (int row = 0; row < files->count(); ++row)
    if (files->item(row)->isSelected()) names.push_back(files->item(row)->text().toStdString());
  // Cores the file workers leave free go to the resize of each picture.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const size_t workers = WorkerCount(context_.jobs, std::max<size_t>(names.size(), 1));
  options_.ResizeThreads = std::max(1u, cores / static_cast<unsigned>(workers));
  ExecuteRun(names);
  CancelRequested = 0;
  accept();
}

void TImgChage1Dlg::SetRunning(bool on) {
  running_ = on;
  g_running_dialogs += on ? 1 : -1;
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!w->isWindow()) w->setEnabled(!on);
}

void TImgChage1Dlg::ExecuteRun(const std::vector<std::string>& names) {
  gauge_ = new TDispGauge1Dlg(this, "IDD_GAUGE1", context_.bus_name);
  connect(gauge_, &TDispGauge1Dlg::gaugeCancel, this, &TImgChage1Dlg::UmGaugeCancel);
  gauge_->SetGaugeValue(0);
  gauge_->show();
  SetRunning(true);
  emit runStarted();

  GaugeReport report(gauge_);
  RunConversionOnWorkers({options_, names, context_.jobs}, report, CancelRequested);

  SetRunning(false);
  // A gauge that was not cancelled is destroyed by its owner; a cancelled one has closed.
  if (CancelRequested.load() == 0 || !gauge_->isVisible()) {
    delete gauge_;
    gauge_ = nullptr;
  }
  emit runFinished();
}

void TImgChage1Dlg::closeEvent(QCloseEvent* e) {
  if (running_) {
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

void TImgChage1Dlg::reject() {
  if (running_) return;
  QDialog::reject();
}
