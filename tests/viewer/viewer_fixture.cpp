/*
 * Starts and stops the whole viewer around each test and plays the person at its dialogs. SetUp
 * points the program's global paths and settings at known values first, then builds the
 * application and hands it the scripted services. File dialogs take their answers from a queue,
 * front first. Pictures follow formulas, so a test can predict the pixels it reads back.
 */
#include "tests/viewer/viewer_fixture.h"

#include <QApplication>
#include <QMenuBar>
#include <QTest>

#include <algorithm>

#include "viewer/program_values.h"

bool ScriptedServices::ChooseFile(QWidget*, const FileDialogRequest& r, std::string& chosen) {
  Asked a{{}, r.folder, r.name, r.default_ext, r.save, r.title};
  for (const auto& f : r.filters) a.filters.emplace_back(f.description, f.patterns);
  asked.push_back(a);
  // The request is already recorded here, so a cancelled dialog can still be checked; `chosen`
  // stays untouched.
  if (answers.empty()) return false;
  chosen = answers.front();
  answers.pop_front();
  return true;
}

int ScriptedServices::RunModal(QDialog& dialog) {
  dialog.show();
  QApplication::processEvents();
  modal_titles.push_back(dialog.windowTitle().toStdString());
  if (on_modal) {
    // The hook has to accept or reject the dialog itself, since its result is returned as it
    // stands.
    on_modal(dialog);
    return dialog.result();
  }
  dialog.accept();
  return QDialog::Accepted;
}

void ViewerTest::SetUp() {
  IniFilePath = dir_.file("lumora32.ini");
  ProgramDir = dir_.path().string() + "/";
  HelpFilePath = std::string(LUMORA_BIN_DIR) + "/lumora.hlp";
  LastFileName.clear();
  ShowToolbar = 1;
  app_ = std::make_unique<TBmpViewApp>("Lumora", argc_, argv_);
  app_->InitInstance(&services_);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame()));
  Settle();
}

void ViewerTest::TearDown() {
  app_.reset();
  Settle();
}

void ViewerTest::Settle() {
  // Handling one batch of events can post further ones, such as a repaint after a resize, hence
  // several passes.
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

std::string ViewerTest::Write(const std::string& name, const QImage& image, const char* format) {
  const std::string path = dir_.file(name);
  EXPECT_TRUE(image.save(QString::fromStdString(path), format)) << path;
  return path;
}

QImage ViewerTest::Gradient(int w, int h) {
  QImage img(w, h, QImage::Format_RGB888);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x % 256, y % 256, 100));
  return img;
}

QImage ViewerTest::Indexed(int w, int h, int colors) {
  QImage img(w, h, QImage::Format_Indexed8);
  QList<QRgb> table;
  // Entry 20, for example, is red 300 % 256 = 44, green 255 - 180 = 75, blue 800 % 256 = 32.
  for (int i = 0; i < colors; ++i) table << qRgb(i * 15 % 256, 255 - i * 9 % 256, i * 40 % 256);
  img.setColorTable(table);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setPixel(x, y, static_cast<uint>((x + y) % colors));
  return img;
}

QImage ViewerTest::Shown() const {
  Settle();
  return view()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QSize ViewerTest::Fitted(QSize picture) const {
  return {std::max(picture.width(), frame()->menuBar()->sizeHint().width()), picture.height()};
}
