// The continuous-display dialog: a small modeless window beside the viewer whose buttons and
// keys ask the viewer's browse for the next, previous, numbered picture or the end.
#pragma once

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <functional>
#include <optional>

class QFontMetrics;
class QPushButton;

// Where the dialog goes beside the viewer window `viewer` (screen rectangle) on a desktop of
// `desktop`: left of it, else right of it, else at its left edge; the top stays above it by
// the caption-button size `bx` and the dialog frame `fy`, but never above the desktop.
QPoint ContDialogPlacement(const QRect& desktop, const QRect& viewer, QSize dialog, int fx, int fy,
                           int bx);

// `text` within `room` pixels of `metrics`: its "[ N/N ]" part kept whole, the rest cut in
// the middle.
QString ElideCaption(const QString& text, const QFontMetrics& metrics, int room);

// The signals stand for the messages the dialog sends to its parent: UM_NEXTIMAGE,
// UM_PREVIMAGE, UM_CLOSEBROWSE, UM_GOTOIMAGE (with the number) and UM_QUITBROWSE
// (slideshow/browse_messages.h). Connect them directly: like a sent message, each is handled
// before the dialog goes on. opened() follows Create; closed() comes from the destructor, so
// the owner can keep its own "a dialog exists" cell without the dialog knowing it.
class TImgCont1Dlg : public QDialog {
  Q_OBJECT

 public:
  // Runs the number prompt modally: the typed number, or nothing when it was cancelled.
  using NumberPrompt = std::function<std::optional<long>(QWidget* parent, int32_t count)>;

  // `nav_command` is the viewer's cell; it is cleared here and never written again.
  TImgCont1Dlg(QWidget* parent, const char* resource, int32_t* nav_command, int32_t count);
  ~TImgCont1Dlg() override;

  // Makes the window (modeless) and places it beside the parent.
  void Create();
  // which 1: Previous; any other: Next. Disabling first moves the focus to the other button.
  void SetNavButton(int which, bool enable);
  // A caption too long for the title bar loses the middle of its text, never its "[ N/N ]".
  void SetCaption(const char* text);

  // Replaces the modal prompt (tests); an empty function restores it.
  static void SetNumberPrompt(NumberPrompt prompt);
  // The modal prompt itself: digits only, at most 9 of them.
  static std::optional<long> RunNumberPrompt(QWidget* parent, int32_t count);

 signals:
  void nextImage();
  void prevImage();
  void closeBrowse();
  void gotoImage(long number);
  void quitBrowse();
  void opened();
  void closed();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 public slots:
  void reject() override;

 private:
  void BuildControls();
  void PlaceBesideParent();
  void AskNumber();
  void CloseButton();
  void CloseWindow();
  bool HandleCharacter(const QString& text);

  int32_t count_;
  QPushButton* next_ = nullptr;
  QPushButton* prev_ = nullptr;
  bool closing_ = false;
  bool placed_ = false;
};
