// Qt's own texts (standard buttons, file dialogs and their questions) in the program's language.
#pragma once

#include <QString>

class QTranslator;

// Installs Qt's Japanese translations from `folder` (Qt's translations folder when empty) into
// the running application, which owns them, when the user's language is Japanese. Returns null,
// and Qt keeps its English texts, under another language or when they are missing.
QTranslator* InstallQtTranslations(const QString& folder = QString());
