/*
 * Shows the help text in a browser widget of its own. Show reads the whole file into memory, and
 * the browser then asks loadResource for that text through a private URL scheme, with the part to
 * show named by the URL's fragment. The contents button, the links in the text and the back button
 * thus all move through the browser's own history. HelpPlacement works out where the window first
 * appears.
 */
#include "viewer/help_window.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/message_box.h"
#include "resources/ui_text.h"
#include "viewer/viewer_texts.h"

namespace {

constexpr char kContentsAnchor[] = "contents";
constexpr char kHelpOnHelpAnchor[] = "helponhelp";
constexpr char kHelpTitle[] = "Lumora ヘルプ";
constexpr char kContentsButton[] = "目次";
constexpr char kBackButton[] = "戻る";
constexpr char kHelpUrl[] = "lumora-help:lumora.hlp";
constexpr int kGap = 8;

QUrl HelpUrl(const char* anchor) {
  QUrl url(QString::fromLatin1(kHelpUrl));
  url.setFragment(QString::fromLatin1(anchor));
  return url;
}

}  // namespace

// The scheme alone decides: whichever fragment the URL carries, the whole text is returned, and
// the browser scrolls to the anchor.
QVariant THelpText::loadResource(int type, const QUrl& name) {
  if (name.scheme() == QUrl(QString::fromLatin1(kHelpUrl)).scheme()) return html_;
  return QTextBrowser::loadResource(type, name);
}

THelpWindow::THelpWindow() {
  setWindowTitle(QTr(kHelpTitle));
  // Closing the help does not end the program, and help left open does not keep it running.
  setAttribute(Qt::WA_QuitOnClose, false);
  auto* layout = new QVBoxLayout(this);
  auto* buttons = new QHBoxLayout;
  contents_ = new QPushButton(QTr(kContentsButton));
  back_ = new QPushButton(QTr(kBackButton));
  buttons->addWidget(contents_);
  buttons->addWidget(back_);
  buttons->addStretch();
  layout->addLayout(buttons);
  text_ = new THelpText;
  text_->setOpenLinks(true);
  layout->addWidget(text_);
  back_->setEnabled(false);
  connect(contents_, &QPushButton::clicked, this,
          [this] { text_->setSource(HelpUrl(kContentsAnchor)); });
  connect(back_, &QPushButton::clicked, text_, &QTextBrowser::backward);
  connect(text_, &QTextBrowser::backwardAvailable, back_, &QPushButton::setEnabled);
  resize(560, 480);
}

bool THelpWindow::Show(const std::string& path, HelpRequest request, const QWidget* beside) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) {
    const char* format = Tr(kHelpOpenFailed);
    std::vector<char> text(path.size() + std::strlen(format) + 1);
    std::snprintf(text.data(), text.size(), format, path.c_str());
    lm_message_box(text.data(), kAppName, LM_MB_OK | LM_MB_ICONWARNING);
    return false;
  }
  text_->SetHelp(QString::fromUtf8(file.readAll()));
  text_->clearHistory();
  // Loaded afresh (the file may have changed), then at the place asked for.
  text_->setSource(QUrl());
  text_->setSource(
      HelpUrl(request == HelpRequest::kContents ? kContentsAnchor : kHelpOnHelpAnchor));
  // Must be read before show(), which makes the window visible. Help that is already open stays
  // where the user moved it.
  const bool first = !isVisible();
  show();
  if (first) PlaceBeside(beside);
  raise();
  activateWindow();
  return true;
}

void THelpWindow::PlaceBeside(const QWidget* window) {
  if (!window) return;
  const QScreen* screen = window->screen();
  if (!screen) return;
  move(HelpPlacement(screen->availableGeometry(), window->frameGeometry(), frameGeometry().size()));
}

void THelpWindow::Quit() {
  close();
}

// On a screen 1920 wide at 0, with help 560 wide, a frame at 100 that is 1000 wide gives x = 1108.
// With the frame at 700 the right side lacks room, so x = 700 - 8 - 560 = 132.
QPoint HelpPlacement(const QRect& screen, const QRect& frame, const QSize& size) {
  const int right_edge = screen.left() + screen.width();
  int x = right_edge - size.width();
  if (frame.left() + frame.width() + kGap + size.width() <= right_edge)
    x = frame.left() + frame.width() + kGap;
  else if (frame.left() - kGap - size.width() >= screen.left())
    x = frame.left() - kGap - size.width();
  // Help taller than the screen would put this above the top, and std::clamp needs its bounds in
  // order.
  const int lowest = std::max(screen.top(), screen.top() + screen.height() - size.height());
  return {std::max(screen.left(), x), std::clamp(frame.top(), screen.top(), lowest)};
}
