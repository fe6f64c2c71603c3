#include "resources/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "platform/translate.h"

QTranslator* InstallQtTranslations(const QString& folder) {
  if (!UiIsJapanese()) return nullptr;
  const QString dir =
      folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
  // Owned by the application, so that the texts stay for as long as it runs.
  auto* qt = new QTranslator(QCoreApplication::instance());
  if (!qt->load(QStringLiteral("qtbase_ja"), dir)) {
    delete qt;
    return nullptr;
  }
  QCoreApplication::installTranslator(qt);
  return qt;
}
