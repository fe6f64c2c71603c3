// The help viewer of the program: a window of its own showing the shipped help file (HTML),
// at its contents or at the part on using the help, with "目次" (contents) and "戻る" (back)
// over the text, as the help names them.
#pragma once

#include <QTextBrowser>
#include <QWidget>
#include <string>

class QPushButton;

enum class HelpRequest { kContents, kHelpOnHelp };

// The help text as a browser resource, so that every link and the back button keep a history.
class THelpText : public QTextBrowser {
  Q_OBJECT

 public:
  using QTextBrowser::QTextBrowser;
  void SetHelp(const QString& html) { html_ = html; }
  QVariant loadResource(int type, const QUrl& name) override;

 private:
  QString html_;
};

class THelpWindow : public QWidget {
  Q_OBJECT

 public:
  THelpWindow();
  // Loads `path` and shows it at the requested place, beside `beside` (a window or null);
  // false (after a box) when it cannot be read.
  bool Show(const std::string& path, HelpRequest request, const QWidget* beside = nullptr);
  // Closes the window (the program's exit does this when help was opened).
  void Quit();

  THelpText* Text() const { return text_; }
  QPushButton* ContentsButton() const { return contents_; }
  QPushButton* BackButton() const { return back_; }

 private:
  void PlaceBeside(const QWidget* window);

  THelpText* text_;
  QPushButton* contents_;
  QPushButton* back_;
};

// Where a window of `size` goes beside `frame` within `screen` (its available area): to the
// right, else to the left, else over the frame's right part, always inside the screen.
QPoint HelpPlacement(const QRect& screen, const QRect& frame, const QSize& size);
