#pragma once
// The Language menu: one radio item per language in list order, the current one checked.
// Choosing an item stores the name under Settings/Language and applies it: the tables, Qt's own
// translations for its standard dialogs, the font character set, and every open window
// re-captions itself on Translator::languageChanged.

#include <QObject>

class QActionGroup;
class QMenu;

namespace kv::i18n {

class LanguageMenu : public QObject {
    Q_OBJECT
public:
    LanguageMenu(QMenu* menu, QObject* parent);

    // At start: the stored language, or English (stored) when none is stored yet. A stored name
    // that is not in the list keeps English for this run and leaves the setting alone.
    static void applyStoredLanguage();
    // Stores and applies `name`; fails with "Invalid language: <name>" for unknown names.
    static bool chooseLanguage(const QString& name);

private:
    void markCurrent();

    QMenu* m_menu;
    QActionGroup* m_group;
};

}  // namespace kv::i18n
