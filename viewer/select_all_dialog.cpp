#include "viewer/select_all_dialog.h"

#include <QGridLayout>
#include <QPushButton>
#include <QStringList>

#include "resources/ui_text.h"
#include "viewer/dialog_error.h"

int32_t SelectAllChosen = 0;

namespace {

constexpr char kSelectAllText[] = "全て選択";

// "caption (a b)" as Qt parses it; each pattern also in lower case, since Qt matches with case.
QString QtFilter(const std::pair<std::string, std::string>& f) {
  QStringList patterns;
  for (const QString& p : QString::fromStdString(f.second).split(';', Qt::SkipEmptyParts)) {
    patterns << p;
    if (p.toLower() != p) patterns << p.toLower();
  }
  return QString::fromStdString(f.first) + " (" + patterns.join(' ') + ")";
}

}  // namespace

SelectAllFileDialog::SelectAllFileDialog(QWidget* owner) : QFileDialog(owner) {
  setOption(QFileDialog::DontUseNativeDialog);
  select_all_ = new QPushButton(QTr(kSelectAllText), this);
  select_all_->setObjectName("101");
  select_all_->setAutoDefault(false);
  // Below the standard controls, at the right, as the child template placed it.
  if (auto* grid = qobject_cast<QGridLayout*>(layout()))
    grid->addWidget(select_all_, grid->rowCount(), 0, 1, grid->columnCount(), Qt::AlignRight);
  connect(select_all_, &QPushButton::clicked, this, &SelectAllFileDialog::SelectAll);
}

void SelectAllFileDialog::SelectAll() {
  SelectAllChosen = 1;
  // Ends the dialog with success whatever is selected, past the file dialog's own checks.
  QDialog::done(QDialog::Accepted);
}

SlideBrowseResult RunSlideFileDialog(QFileDialog& dialog, const SlideBrowseRequest& request) {
  QStringList filters;
  for (const auto& f : request.filters) filters << QtFilter(f);
  dialog.setWindowTitle(QString::fromStdString(request.title));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(filters);
  if (!filters.isEmpty()) dialog.selectNameFilter(filters.front());
  dialog.setDefaultSuffix(QString::fromStdString(request.default_ext));
  SelectAllChosen = 0;
  SlideBrowseResult r;
  if (dialog.exec() != QDialog::Accepted) {
    r.error = kDialogCancelled;  // Qt's dialog has no failure of its own to report
    return r;
  }
  r.ok = true;
  r.all = SelectAllChosen == 1;
  r.folder = dialog.directory().absolutePath().toStdString();
  if (!dialog.selectedFiles().isEmpty()) r.path = dialog.selectedFiles().front().toStdString();
  if (!r.all && r.path.empty()) r.ok = false;
  return r;
}

SlideBrowseResult RunSlideFileDialog(QWidget* owner, const SlideBrowseRequest& request) {
  if (!request.select_all) {
    QFileDialog plain(owner);
    plain.setOption(QFileDialog::DontUseNativeDialog);
    return RunSlideFileDialog(plain, request);
  }
  SelectAllFileDialog dialog(owner);
  return RunSlideFileDialog(dialog, request);
}
