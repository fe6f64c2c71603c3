/*
 * Runs the viewer's blocking dialogs with Qt, each call returning only once the user has closed
 * the dialog. A file request has its filters rewritten for Qt and its non-empty fields applied,
 * while a slide request passes straight through. No method keeps state between calls: answers go
 * back in the return value, the caller's string or the caller's printer.
 */
#include "viewer/viewer_services.h"

#include <QDialog>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QStringList>

#include "resources/ui_text.h"
#include "viewer/select_all_dialog.h"

namespace {

// "desc (a b)" as Qt parses it; each pattern also in lower case, since Qt matches with case.
QString QtFilter(const FileFilter& f) {
  QStringList patterns;
  for (const QString& p : QString::fromUtf8(f.patterns).split(';', Qt::SkipEmptyParts)) {
    patterns << p;
    // "*.JP*;*.BMP" gives "*.JP* *.jp* *.BMP *.bmp"; "*.png" or "*" equals its lower-case form and
    // is listed once.
    if (p.toLower() != p) patterns << p.toLower();
  }
  return QTr(f.description) + " (" + patterns.join(' ') + ")";
}

}  // namespace

bool ViewerServices::ChooseFile(QWidget* owner, const FileDialogRequest& request,
                                std::string& chosen) {
  QStringList filters;
  for (const auto& f : request.filters) filters << QtFilter(f);
  QFileDialog dialog(owner);
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setNameFilters(filters);
  // Must follow setNameFilters, as only a listed filter can be selected; front() needs a non-empty
  // list.
  if (!filters.isEmpty()) dialog.selectNameFilter(filters.front());
  if (!request.default_ext.empty())
    dialog.setDefaultSuffix(QString::fromStdString(request.default_ext));
  if (!request.folder.empty()) dialog.setDirectory(QString::fromStdString(request.folder));
  if (!request.name.empty()) dialog.selectFile(QString::fromStdString(request.name));
  if (!request.title.empty()) dialog.setWindowTitle(QString::fromStdString(request.title));
  // On cancel `chosen` keeps the caller's value.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  chosen = dialog.selectedFiles().front().toStdString();
  return true;
}

SlideBrowseResult ViewerServices::ChooseSlideFile(QWidget* owner,
                                                  const SlideBrowseRequest& request) {
  return RunSlideFileDialog(owner, request);
}

bool ViewerServices::PrinterSetup(QWidget* owner, QPrinter& printer) {
  QPrintDialog dialog(&printer, owner);
  return dialog.exec() == QDialog::Accepted;
}

int ViewerServices::RunModal(QDialog& dialog) {
  return dialog.exec();
}

ViewerServices& DesktopServices() {
  // Built on the first call and shared by all callers, who must not delete it.
  static ViewerServices services;
  return services;
}
