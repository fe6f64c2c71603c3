// Qt's own dialogs speak Japanese once its translations are installed under a Japanese locale,
// English without them or under any other locale.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTranslator>

#include "platform/translate.h"
#include "resources/qt_translations.h"
#include "tests/support/test_files.h"

namespace {

// The English source text is also the lookup key: translate() hands it back unchanged when no
// installed translator knows it, so comparing with it tells translated from untranslated.
const char kReplaceQuestion[] = "%1 already exists.\nDo you want to replace it?";

// Builds a new box on each call, so the text shows the translators installed at that moment.
QString CancelText() {
  QDialogButtonBox box(QDialogButtonBox::Cancel);
  return box.button(QDialogButtonBox::Cancel)->text();
}

TEST(QtTranslations, StandardButtonsAndFileQuestionsReadInTheLocalesLanguage) {
  QTranslator* installed = InstallQtTranslations();
  if (!UiIsJapanese()) {
    EXPECT_EQ(installed, nullptr);
    EXPECT_EQ(CancelText(), QStringLiteral("Cancel"));
    return;
  }
  ASSERT_NE(installed, nullptr) << "Qt's Japanese translations are missing (qt6-translations-l10n)";
  EXPECT_EQ(CancelText(), QString::fromUtf8("キャンセル"));
  const QString question = QCoreApplication::translate("QFileDialog", kReplaceQuestion);
  EXPECT_NE(question, QString::fromLatin1(kReplaceQuestion));
  // The file name is put in at %1, so a translation that lost it would no longer name the file.
  EXPECT_TRUE(question.contains(QStringLiteral("%1"))) << question.toStdString();
  // Taken out again so that the next test, which expects English, doesn't find it still installed.
  QCoreApplication::removeTranslator(installed);
  delete installed;
  EXPECT_EQ(CancelText(), QStringLiteral("Cancel"));
}

TEST(QtTranslations, MissingTranslationsKeepEnglish) {
  TempDir empty;
  // The folder holds no translation files, so even a Japanese locale gets null and English texts.
  EXPECT_EQ(InstallQtTranslations(QString::fromStdString(empty.path().string())), nullptr);
  EXPECT_EQ(CancelText(), QStringLiteral("Cancel"));
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", kReplaceQuestion),
            QString::fromLatin1(kReplaceQuestion));
}

}  // namespace
