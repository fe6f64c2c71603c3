// The continuous-display dialog on the offscreen platform: texts, keys, buttons, close versus
// quit, the number prompt, the focus rule of SetNavButton and the placement.
#include "slideshow/img_cont1_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

namespace {

// Records the requests the dialog sends, in order, as its owner would receive them.
struct Owner {
  // Numbers asked for also land here, through the prompt the fixture installs, so one list shows
  // the order of prompts and requests.
  std::vector<std::string> got;
  // Starts true so that the expectation of false holds only if closeBrowse really arrived, and
  // arrived with the window already hidden.
  bool visible_at_close = true;
  int opened = 0, closed = 0;
  // Must run before Create(), otherwise the opened signal counted by the first test would be
  // missed.
  void Attach(TImgCont1Dlg& dlg) {
    QObject::connect(&dlg, &TImgCont1Dlg::opened, [this] { ++opened; });
    QObject::connect(&dlg, &TImgCont1Dlg::closed, [this] { ++closed; });
    QObject::connect(&dlg, &TImgCont1Dlg::nextImage, [this] { got.push_back("next"); });
    QObject::connect(&dlg, &TImgCont1Dlg::prevImage, [this] { got.push_back("prev"); });
    QObject::connect(&dlg, &TImgCont1Dlg::quitBrowse, [this] { got.push_back("quit"); });
    QObject::connect(&dlg, &TImgCont1Dlg::gotoImage,
                     [this](long n) { got.push_back("goto " + std::to_string(n)); });
    QObject::connect(&dlg, &TImgCont1Dlg::closeBrowse, [this, &dlg] {
      visible_at_close = dlg.isVisible();
      got.push_back("close");
    });
  }
};

// Each test gets a shown viewer, a created dialog over 5 pictures and an Owner listening to it.
class ContDialog : public testing::Test {
 protected:
  void SetUp() override {
    viewer_ = std::make_unique<QWidget>();
    // The left edge at 300 leaves room for the dialog beside the viewer, which the placement
    // checks of the first test rely on.
    viewer_->setGeometry(300, 200, 400, 300);
    viewer_->show();
    // Any value but 0 would do: the first test expects to find 0 here once the dialog has been
    // created.
    nav_ = 5;
    dlg_ = std::make_unique<TImgCont1Dlg>(viewer_.get(), "IDD_IMGCONT1", &nav_, 5);
    owner_.Attach(*dlg_);
    dlg_->Create();
    TImgCont1Dlg::SetNumberPrompt([this](QWidget*, int32_t count) -> std::optional<long> {
      owner_.got.push_back("prompt " + std::to_string(count));
      return prompt_answer_;
    });
  }
  // The prompt goes first because it captures this fixture. The dialog is destroyed here rather
  // than by the member order: owner_ is declared after dlg_ and would be gone first, while the
  // dialog still emits closed as it is destroyed.
  void TearDown() override {
    TImgCont1Dlg::SetNumberPrompt({});
    dlg_.reset();
    viewer_.reset();
  }
  // Buttons carry their number as object name: 901 next, 902 previous, 903 close, 904 go to a
  // number. The result is null when there is no such button.
  QPushButton* Button(int id) { return dlg_->findChild<QPushButton*>(QString::number(id)); }

  std::unique_ptr<QWidget> viewer_;
  std::unique_ptr<TImgCont1Dlg> dlg_;
  Owner owner_;
  int32_t nav_ = 0;
  // Empty stands for a cancelled prompt, which must send no goto.
  std::optional<long> prompt_answer_;
};

using Strings = std::vector<std::string>;

TEST_F(ContDialog, TextsFlagAndCell) {
  EXPECT_EQ(dlg_->windowTitle(), QString::fromUtf8("連続表示"));
  EXPECT_EQ(Button(901)->text(), QString::fromUtf8("次画像(&N)"));
  EXPECT_EQ(Button(902)->text(), QString::fromUtf8("前画像(&P)"));
  EXPECT_EQ(Button(904)->text(), QString::fromUtf8("画像(&I)"));
  EXPECT_EQ(Button(903)->text(), QString::fromUtf8("&CLOSE"));
  EXPECT_TRUE(Button(901)->isDefault());
  EXPECT_EQ(nav_, 0);
  EXPECT_EQ(owner_.opened, 1);
  EXPECT_EQ(owner_.closed, 0);
  // Room on the left of the viewer: the dialog goes there, above its top.
  EXPECT_LT(dlg_->frameGeometry().right(), 300);
  EXPECT_LT(dlg_->frameGeometry().top(), 200);
  // Destroying a dialog that is still open counts as closed but sends neither quit nor close.
  dlg_.reset();
  EXPECT_EQ(owner_.closed, 1);
  EXPECT_TRUE(owner_.got.empty());
}

// The letter c quits like q, although the button labelled CLOSE sends close. For i only the prompt
// is noted, since prompt_answer_ is empty and no goto follows.
TEST_F(ContDialog, Characters) {
  struct Case {
    char ch;
    Strings got;
    bool stays_open;
  } const cases[] = {
      {'n', {"next"}, true},  {'N', {"next"}, true},     {'p', {"prev"}, true},
      {'P', {"prev"}, true},  {'i', {"prompt 5"}, true}, {'I', {"prompt 5"}, true},
      {'x', {}, true},        {'7', {}, true},           {'q', {"quit"}, false},
      {'Q', {"quit"}, false}, {'c', {"quit"}, false},    {'C', {"quit"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.ch));
    // The quitting letters hide the dialog, so it is shown again for each case.
    dlg_->show();
    owner_.got.clear();
    QTest::keyClick(dlg_.get(), c.ch);
    EXPECT_EQ(owner_.got, c.got);
    EXPECT_EQ(dlg_->isVisible(), c.stays_open);
  }
}

TEST_F(ContDialog, EscapeAndCtrlCQuitThenClose) {
  QTest::keyClick(dlg_.get(), Qt::Key_Escape);
  EXPECT_EQ(owner_.got, (Strings{"quit"}));
  EXPECT_FALSE(dlg_->isVisible());
  dlg_->show();
  QTest::keyClick(dlg_.get(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(owner_.got, (Strings{"quit", "quit"}));
  EXPECT_FALSE(dlg_->isVisible());
}

TEST_F(ContDialog, EnterMeansNext) {
  Button(901)->setFocus();
  QTest::keyClick(dlg_.get(), Qt::Key_Return);
  EXPECT_EQ(owner_.got, (Strings{"next"}));
}

TEST_F(ContDialog, Buttons) {
  QTest::mouseClick(Button(901), Qt::LeftButton);
  QTest::mouseClick(Button(902), Qt::LeftButton);
  // The first click on 904 gives "prompt 5" and then "goto 3"; after the reset below, the second
  // gives "prompt 5" alone.
  prompt_answer_ = 3;
  QTest::mouseClick(Button(904), Qt::LeftButton);
  prompt_answer_.reset();
  QTest::mouseClick(Button(904), Qt::LeftButton);  // cancelled: no move
  EXPECT_EQ(owner_.got, (Strings{"next", "prev", "prompt 5", "goto 3", "prompt 5"}));
  EXPECT_TRUE(dlg_->isVisible());
}

TEST_F(ContDialog, CloseButtonClosesTheWindowFirst) {
  QTest::mouseClick(Button(903), Qt::LeftButton);
  EXPECT_EQ(owner_.got, (Strings{"close"}));
  EXPECT_FALSE(owner_.visible_at_close);
  EXPECT_FALSE(dlg_->isVisible());
}

// Closing through the window must send a single close and no quit, the same request as button 903.
TEST_F(ContDialog, SystemCloseIsCloseNotQuit) {
  dlg_->close();
  EXPECT_EQ(owner_.got, (Strings{"close"}));
  EXPECT_FALSE(dlg_->isVisible());
}

TEST_F(ContDialog, DisablingMovesTheFocusToTheOtherButton) {
  dlg_->activateWindow();
  // A widget reports hasFocus() only in the active window, so the focus checks below need this
  // wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(dlg_.get()));
  Button(901)->setFocus();
  // Index 0 is the next button (901) and index 1 the previous one (902).
  dlg_->SetNavButton(0, false);
  EXPECT_FALSE(Button(901)->isEnabled());
  EXPECT_TRUE(Button(902)->hasFocus());
  dlg_->SetNavButton(1, false);
  EXPECT_FALSE(Button(902)->isEnabled());
  // Enabling one button must leave the other as it was, here disabled.
  dlg_->SetNavButton(0, true);
  EXPECT_TRUE(Button(901)->isEnabled());
  EXPECT_FALSE(Button(902)->isEnabled());
}

TEST_F(ContDialog, Caption) {
  dlg_->SetCaption("[ 2/5 ]");
  EXPECT_EQ(dlg_->windowTitle(), QString("[ 2/5 ]"));
}

// Too long for the room, a caption loses the middle of its words around "[ N/N ]".
TEST(ElideCaption, KeepsThePositionWhole) {
  const QFontMetrics metrics(QApplication::font());
  const QString name = QString("a_rather_long_picture_name_").repeated(4);
  const QString pos = "[ 12/345 ]";
  // Room for the position and ten more letters, far less than the 108 characters of the name, so
  // every case must be shortened.
  const int room = metrics.horizontalAdvance(pos + "abcdefghij");
  const struct {
    QString text;
    bool before, after;  // words left before and after the position
  } cases[] = {
      {name + pos, true, false}, {pos + name, false, true}, {name + pos + name, true, true}};
  for (const auto& c : cases) {
    const QString shown = ElideCaption(c.text, metrics, room);
    EXPECT_TRUE(shown.contains(pos)) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(shown), room) << shown.toStdString();
    EXPECT_EQ(shown.startsWith(pos), !c.before) << shown.toStdString();
    EXPECT_EQ(shown.endsWith(pos), !c.after) << shown.toStdString();
  }
  // The position is never cut, even when it is wider than the room.
  EXPECT_EQ(ElideCaption(pos, metrics, 1), pos);
  EXPECT_EQ(ElideCaption("short", metrics, room), "short");
  EXPECT_TRUE(ElideCaption(name, metrics, room).contains(QChar(0x2026)));
}

// The real modal prompt, driven from a timer once it is up.
struct PromptCase {
  const char* name;
  const char* typed;
  // True ends the prompt with Return, false with Escape.
  bool ok;
  std::optional<long> result;
  // The text left in the field after typing, which shows the refused characters never got in.
  const char* field;
};

// An empty field accepted with Return gives 0, which differs from the empty optional of a cancel.
// The prompt does not check the range: 12 comes back although the count is 5.
TEST(NumberPrompt, DigitsOnly) {
  const PromptCase cases[] = {
      {"digits", "12", true, 12, "12"},
      {"letters are refused", "1a2-b", true, 12, "12"},
      {"nine digits at most", "12345678901", true, 123456789, "123456789"},
      {"empty gives 0", "", true, 0, ""},
      {"cancel does not move", "4", false, std::nullopt, "4"},
  };
  QWidget parent;
  for (const PromptCase& c : cases) {
    SCOPED_TRACE(c.name);
    QString title, label, field;
    // Should the prompt not answer the keys, it is closed anyway, so the test cannot hang.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
      if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) box->reject();
    });
    guard.start(5000);
    // Queued before the prompt opens, because RunNumberPrompt blocks; the timer fires inside the
    // prompt's own event loop. A failed ASSERT leaves only this lambda, and the guard then closes
    // the box.
    QTimer::singleShot(0, [&] {
      QWidget* box = QApplication::activeModalWidget();
      ASSERT_NE(box, nullptr);
      title = box->windowTitle();
      auto* text = box->findChild<QLabel*>();
      auto* edit = box->findChild<QLineEdit*>("number");
      ASSERT_TRUE(text && edit);
      label = text->text();
      QTest::keyClicks(edit, QString::fromUtf8(c.typed));
      // Read before the next key, which ends the prompt.
      field = edit->text();
      QTest::keyClick(edit, c.ok ? Qt::Key_Return : Qt::Key_Escape);
    });
    EXPECT_EQ(TImgCont1Dlg::RunNumberPrompt(&parent, 5), c.result);
    EXPECT_EQ(title, QString::fromUtf8("指定画像のＮＯを入力して下さい"));
    EXPECT_EQ(label, QString::fromUtf8("画像ＮＯ（１－5）"));
    EXPECT_EQ(field, QString::fromUtf8(c.field));
  }
}

// On the left, x is the viewer's left less the dialog width and the gap of 3: 300 - 80 - 3 = 217.
// On the right it is the viewer's left plus its width plus 3: 50 + 400 + 3 = 453. The top lies 3 +
// 18 = 21 above the viewer's, but not above the desktop: 10 - 21 gives 0. A left edge at exactly
// the dialog's width, 80, is not room enough.
TEST(ContDialogPlacement, BesideTheViewer) {
  const QRect desk(0, 0, 1024, 768);
  const QSize dlg(80, 150);
  struct Case {
    const char* name;
    QRect viewer;
    QPoint at;
  } const cases[] = {
      {"room on the left", QRect(300, 100, 400, 300), QPoint(300 - 80 - 3, 100 - 21)},
      {"at the top of the desktop", QRect(300, 10, 400, 300), QPoint(217, 0)},
      {"near the left edge goes right", QRect(50, 100, 400, 300), QPoint(450 + 3, 100 - 21)},
      {"exactly w from the edge goes right", QRect(80, 100, 400, 300), QPoint(480 + 3, 79)},
      {"full width stays at its left edge", QRect(0, 0, 1024, 700), QPoint(0, 0)},
      {"off the left edge", QRect(-500, 10, 400, 300), QPoint(-500, 0)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ContDialogPlacement(desk, c.viewer, dlg, 3, 3, 18), c.at) << c.name;
  }
}

}  // namespace
