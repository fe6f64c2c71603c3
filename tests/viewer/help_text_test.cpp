// The shipped help of the user's language names every command of the menu as the menu shows it,
// and its links all lead somewhere.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>

#include "resources/menu_resource.h"
#include "resources/ui_text.h"
#include "tests/support/both_languages.h"

namespace {

QString ShippedHelp() {
  QFile file(QString::fromStdString(
      InUiLanguage(LUMORA_BIN_DIR "/lumora.hlp", LUMORA_BIN_DIR "/lumora_en.hlp")));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// "画像ﾌｧｲﾙを開く(&O)..." and "等倍　(&1)" as a reader of the help sees them.
QString Plain(const char* menu_text) {
  QString t = QTr(menu_text);
  t.remove(QRegularExpression(QStringLiteral("\\(&.\\)|\\.\\.\\.$")));
  t.remove('&');
  return t.trimmed();
}

TEST(HelpText, NamesEveryMenuCommand) {
  const QString help = ShippedHelp();
  ASSERT_FALSE(help.isEmpty());
  for (const MenuItemResource& item : LumoraMenu()) {
    if (item.kind == MenuKind::kSeparator || item.kind == MenuKind::kEndSubPopup) continue;
    const QString name = Plain(item.text);
    EXPECT_TRUE(help.contains(name)) << name.toStdString();
  }
  // The movie dialog, its buttons and the keys that browse.
  const struct {
    const char *japanese, *english;
  } words[] = {{"連続表示", "Browse"},
               {"次画像", "Next"},
               {"前画像", "Previous"},
               {"画像(I)", "Picture (I)"},
               {"&amp;CLOSE", "&amp;CLOSE"},
               {"Page Up", "Page Up"},
               {"Esc", "Esc"},
               {"ﾃﾞｨﾚｸﾀ有効画素", "Director bitmaps shown"},
               {"プロジェクタ", "projector"},
               // Every kind of file it reads, and the converter's options beyond the dialog's.
               {"PNG (*.PNG)", "PNG (*.PNG)"},
               {"キャスト (*.CST, *.CXT)", "casts (*.CST, *.CXT)"},
               {"--thumbnail", "--thumbnail"},
               {"-j", "-j"},
               {"--max-pixels", "--max-pixels"},
               {"--keep-orientation", "--keep-orientation"},
               {"--yes", "--yes"},
               {"--type", "--type"}};
  for (const auto& w : words) {
    const std::string word = InUiLanguage(w.japanese, w.english);
    EXPECT_TRUE(help.contains(QString::fromStdString(word))) << word;
  }
}

TEST(HelpText, EveryLinkHasItsAnchor) {
  const QString help = ShippedHelp();
  QSet<QString> anchors;
  for (const auto& m : QRegularExpression(QStringLiteral("<a name=\"([^\"]+)\"")).globalMatch(help))
    anchors.insert(m.captured(1));
  // The help window opens at these two.
  EXPECT_TRUE(anchors.contains(QStringLiteral("contents")));
  EXPECT_TRUE(anchors.contains(QStringLiteral("helponhelp")));
  int links = 0;
  for (const auto& m :
       QRegularExpression(QStringLiteral("<a href=\"#([^\"]+)\"")).globalMatch(help)) {
    ++links;
    EXPECT_TRUE(anchors.contains(m.captured(1))) << m.captured(1).toStdString();
  }
  EXPECT_GT(links, 0);
}

}  // namespace
