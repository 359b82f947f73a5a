/*
 * Keeps the chosen interface language in the settings and applies it. apply sets the number
 * locale, switches the translation tables, installs Qt's own translations and sets the layout
 * direction, in that order. The static entry points store the name and then call apply. The menu
 * object builds one checkable action per language in an exclusive group and re-marks the check
 * from the Translator whenever the language changes.
 */
#include "i18n/LanguageMenu.h"

#include "common/SettingsStore.h"
#include "i18n/Languages.h"
#include "i18n/QtTranslations.h"
#include "i18n/Translator.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QLocale>
#include <QMenu>

#include <cstdio>

namespace kv::i18n {
namespace {
const QString section = QStringLiteral("Settings");
const QString valueName = QStringLiteral("Language");

bool apply(const QString& name) {
    const LanguageInfo* language = findLanguage(name);
    // Numbers on screen (sizes, positions) take the language's separators; set before the
    // windows re-read their texts on the language change.
    const QLocale before;
    // An unknown name leaves the locale alone; selectLanguage then decides whether the switch
    // fails.
    if (language)
        QLocale::setDefault(QLocale(QString::fromLatin1(language->folder)));
    Translator& translator = Translator::instance();
    // On failure the previous locale is restored, so a failed switch leaves the number format as
    // it was. The message goes to standard error.
    if (Status selected = translator.selectLanguage(name); !selected) {
        QLocale::setDefault(before);
        std::fprintf(stderr, "%s\n", qPrintable(selected.error().message));
        return false;
    }
    installQtTranslation(QString::fromLatin1(language->folder));
    // Right-to-left scripts read from the right.
    QApplication::setLayoutDirection(QString::fromLatin1(language->folder) == QStringLiteral("fa") ? Qt::RightToLeft
                                                                                                   : Qt::LeftToRight);
    return true;
}
}  // namespace

LanguageMenu::LanguageMenu(QMenu* menu, QObject* parent) : QObject(parent), m_menu(menu) {
    m_group = new QActionGroup(this);
    m_group->setExclusive(true);
    for (const LanguageInfo& language : languageList()) {
        const QString name = QString::fromUtf8(language.name);
        QAction* item = menu->addAction(QString::fromUtf8(language.nativeName));
        item->setCheckable(true);
        item->setData(name);
        m_group->addAction(item);
        // The name is captured by value, so each item applies its own language.
        connect(item, &QAction::triggered, this, [name] { chooseLanguage(name); });
    }
    // The check follows the Translator, not the click. A failed choice, or a change made
    // elsewhere, still leaves the actual current language checked.
    connect(&Translator::instance(), &Translator::languageChanged, this, &LanguageMenu::markCurrent);
    markCurrent();
}

void LanguageMenu::markCurrent() {
    const QString current = Translator::instance().currentLanguage();
    for (QAction* item : m_group->actions())
        item->setChecked(item->data().toString() == current);
}

void LanguageMenu::applyStoredLanguage() {
    const QString stored = settings::ReadString(section, valueName, {});
    const QString english = QString::fromUtf8(defaultLanguage().name);
    // On first run, English is written to the settings before it is applied. A stored name that
    // fails to apply falls back to English for this run only, and the stored value stays
    // untouched.
    if (stored.isEmpty()) {
        settings::WriteString(section, valueName, english);
        apply(english);
    } else if (!apply(stored)) {
        apply(english);
    }
}

bool LanguageMenu::chooseLanguage(const QString& name) {
    // An unknown name is never written to the settings.
    if (!findLanguage(name))
        return apply(name);  // reports "Invalid language: ..."
    settings::WriteString(section, valueName, name);
    return apply(name);
}

}  // namespace kv::i18n
