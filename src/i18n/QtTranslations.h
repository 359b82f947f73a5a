#pragma once
// Qt's own translations of its standard dialogs and buttons (file dialogs, message-box buttons)
// for the current language, where the system ships them. Follows Translator::languageChanged.

#include <QString>

namespace kv::i18n {

// The Qt locale name for a language folder ("pt_BR", "de", "nb" -> "nb"), as Qt names its files.
QString qtLocaleName(const QString& folder);
// Replaces the installed Qt translation with the one for `folder`; false when none was found
// (English, or a language the system has no file for) and Qt then speaks English.
bool installQtTranslation(const QString& folder);

}  // namespace kv::i18n
