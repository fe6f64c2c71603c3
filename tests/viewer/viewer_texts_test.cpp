// The viewer's screens in the locale's language: the same keys open the same dialogs, whose
// titles, captions and messages read in Japanese under ja and in English under any other
// locale, where no text shown has a Japanese character left.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <string>
#include <vector>

#include "tests/support/both_languages.h"
#include "tests/viewer/viewer_fixture.h"
#include "viewer/command_ids.h"

namespace {

// Tests single UTF-16 units against three blocks: CJK punctuation with kana, the common
// ideographs, and the full-width and half-width forms. So 色 (U+8272) hits the second and the wide
// ＆ (U+FF06) the third, while a plain ASCII & passes. Empty text gives false.
bool HasJapanese(const QString& text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if ((u >= 0x3000 && u <= 0x30FF) || (u >= 0x4E00 && u <= 0x9FFF) ||
        (u >= 0xFF00 && u <= 0xFFEF))
      return true;
  }
  return false;
}

// Every text a widget and its children show: titles, labels, buttons, group titles, entries.
std::vector<QString> ShownTexts(QWidget& top) {
  // The title of `top` goes in by hand, because findChildren returns the descendants at every
  // depth but not the widget itself.
  std::vector<QString> texts = {top.windowTitle()};
  for (QWidget* w : top.findChildren<QWidget*>()) {
    if (auto* label = qobject_cast<QLabel*>(w)) texts.push_back(label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(w)) texts.push_back(button->text());
    if (auto* group = qobject_cast<QGroupBox*>(w)) texts.push_back(group->title());
    // Takes each entry of the list, not just the selected one, so a text hidden until the list
    // drops down is checked too.
    if (auto* combo = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < combo->count(); ++i) texts.push_back(combo->itemText(i));
    texts.push_back(w->toolTip());
  }
  return texts;
}

// Does nothing under ja, where Japanese is expected. EXPECT rather than ASSERT lets one run report
// every offending text, with `where` telling which screen it came from.
void ExpectNoJapaneseUnderEnglish(const std::vector<QString>& texts, const std::string& where) {
  if (UiIsJapanese()) return;
  for (const QString& t : texts) EXPECT_FALSE(HasJapanese(t)) << where << ": " << t.toStdString();
}

TEST_F(ViewerTest, AltKeysOpenTheDialogsWithTheLocalesTexts) {
  const struct {
    Qt::Key menu, item;
    const char *japanese, *english;
  } cases[] = {
      {Qt::Key_O, Qt::Key_K, "動作環境の設定", "Working Environment Settings"},
      {Qt::Key_C, Qt::Key_C, "ファイルの変換", "Convert Files"},
      {Qt::Key_O, Qt::Key_S, "スライドショー＆その他の設定", "Slide Show and Other Settings"}};
  std::vector<QString> shown;
  // The hook copies the strings out of the dialog, so they can be checked once the dialog is gone.
  services_.on_modal = [&](QDialog& d) { shown = ShownTexts(d); };
  for (const auto& c : cases) {
    // Emptied for each case, so that a count of exactly one below proves that this pair of keys
    // opened one dialog.
    services_.modal_titles.clear();
    shown.clear();
    QApplication::setActiveWindow(frame());
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame()));
    QTest::keyClick(frame(), c.menu, Qt::AltModifier);
    // Alt with the menu's letter opens the menu as a popup, and the second key must go to that
    // popup, not to the frame.
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr) << c.english;
    QTest::keyClick(popup, c.item);
    ASSERT_EQ(services_.modal_titles.size(), 1u) << c.english;
    EXPECT_EQ(services_.modal_titles[0], InUiLanguage(c.japanese, c.english));
    ExpectNoJapaneseUnderEnglish(shown, c.english);
  }
}

TEST_F(ViewerTest, MenusCaptionsAndMessagesShowTheLocalesTexts) {
  std::vector<QString> menus;
  for (QMenu* m : frame()->menuBar()->findChildren<QMenu*>()) {
    menus.push_back(m->title());
    for (QAction* a : m->actions()) {
      menus.push_back(a->text());
      menus.push_back(a->toolTip());
    }
  }
  ExpectNoJapaneseUnderEnglish(menus, "menu");
  // Without a single menu the check above would pass having looked at nothing.
  EXPECT_FALSE(menus.empty());

  view()->OpenImageFile(Write("a.bmp", Indexed(10, 10, 16), "BMP"));
  // Only the end is compared, since the caption has more text in front of the file's name.
  EXPECT_TRUE(Title().ends_with(InUiLanguage("a.bmp(10*10,16色)", "a.bmp(10*10,16 colours)")))
      << Title();
  boxes_.clear();
  // This file is never written, so opening it has to end in the error box. Clearing `boxes_` first
  // keeps earlier boxes out of the count.
  const std::string missing = dir_.file("gone.jpg");
  view()->OpenImageFile(missing);
  EXPECT_EQ(
      boxes_.only_text(),
      InUiLanguage("次のファイルを開けません：\n" + missing + "\n\nファイルが見つかりません。",
                   "Cannot open this file:\n" + missing + "\n\nThe file was not found."));
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].caption, InUiLanguage("エラー", "Error"));
}

}  // namespace
