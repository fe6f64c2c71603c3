// A slide show on its own for the test under a real X server: runs the show of the settings
// file named by its argument until the show ends, then exits 0 when the cursor is back.
#include <QApplication>

#include "settings/view_settings.h"
#include "slideshow/slide_texts.h"
#include "slideshow/slide_view_wnd.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  const std::string ini = argv[1];
  auto* show =
      new SlideViewWnd(nullptr, kSlideWindowTitle, LoadViewSettings(ini), {ini, 24, false});
  QObject::connect(show, &QObject::destroyed, &app, &QApplication::quit);
  show->Create();
  app.exec();
  return QGuiApplication::overrideCursor() == nullptr ? 0 : 3;
}
