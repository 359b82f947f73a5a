/*
 * Swaps Qt's own translation catalogue in and out for a language folder, keeping at most one
 * installed through a function-local owner, so each call first removes the previous one.
 */
#include "i18n/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace kv::i18n {
namespace {
std::unique_ptr<QTranslator>& installed() {
    static std::unique_ptr<QTranslator> translator;
    return translator;
}
}  // namespace

QString qtLocaleName(const QString& folder) {
    return folder;
}

bool installQtTranslation(const QString& folder) {
    // Removal comes first, so a failed or English request leaves Qt with no catalogue at all
    // rather than the old language's.
    if (auto& old = installed()) {
        QCoreApplication::removeTranslator(old.get());
        old.reset();
    }
    if (folder.isEmpty() || folder == QStringLiteral("en"))
        return false;
    auto translator = std::make_unique<QTranslator>();
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QLocale(qtLocaleName(folder)), QStringLiteral("qtbase"), QStringLiteral("_"), dir))
        return false;
    QCoreApplication::installTranslator(translator.get());
    installed() = std::move(translator);
    return true;
}

}  // namespace kv::i18n
