// The shipped help names every command of the menu, and its links all lead somewhere.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>

#include "resources/menu_resource.h"

namespace {

QString ShippedHelp() {
  QFile file(QStringLiteral(LUMORA_BIN_DIR "/lumora.hlp"));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// "画像ﾌｧｲﾙを開く(&O)..." and "等倍　(&1)" as a reader of the help sees them.
QString Plain(const char* menu_text) {
  QString t = QString::fromUtf8(menu_text);
  t.remove(QRegularExpression(QStringLiteral("\\(&.\\)|\\.\\.\\.$")));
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
  for (const char* text : {"連続表示", "次画像", "前画像", "画像(I)", "&amp;CLOSE", "Page Up",
                           "Esc", "ﾃﾞｨﾚｸﾀ有効画素", "プロジェクタ"})
    EXPECT_TRUE(help.contains(QString::fromUtf8(text))) << text;
  // Every kind of file it reads, and the converter's options beyond the dialog's.
  for (const char* text : {"PNG (*.PNG)", "キャスト (*.CST, *.CXT)", "--thumbnail", "-j",
                           "--max-pixels", "--keep-orientation", "--yes", "--type"})
    EXPECT_TRUE(help.contains(QString::fromUtf8(text))) << text;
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
