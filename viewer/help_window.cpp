#include "viewer/help_window.h"

#include <QFile>
#include <vector>

#include "platform/message_box.h"
#include "viewer/viewer_texts.h"

namespace {

constexpr char kContentsAnchor[] = "contents";
constexpr char kHelpOnHelpAnchor[] = "helponhelp";
constexpr char kHelpTitle[] = "Lumora ヘルプ";

}  // namespace

THelpWindow::THelpWindow() {
  setWindowTitle(QString::fromUtf8(kHelpTitle));
  setAttribute(Qt::WA_QuitOnClose, false);
  setOpenLinks(true);
  resize(560, 480);
}

bool THelpWindow::Show(const std::string& path, HelpRequest request) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) {
    std::vector<char> text(path.size() + sizeof kHelpOpenFailed);
    std::snprintf(text.data(), text.size(), kHelpOpenFailed, path.c_str());
    lm_message_box(text.data(), kAppName, LM_MB_OK | LM_MB_ICONWARNING);
    return false;
  }
  setHtml(QString::fromUtf8(file.readAll()));
  show();
  raise();
  scrollToAnchor(request == HelpRequest::kContents ? kContentsAnchor : kHelpOnHelpAnchor);
  return true;
}

void THelpWindow::Quit() {
  close();
}
