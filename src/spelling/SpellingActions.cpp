/*
 * Builds the note editor's spelling commands around one shared SpellChecker, and sends every
 * configuration change through applyConfig. The constructor looks for dictionaries first. Only
 * when some dictionary exists does it make the user folder, find the thesauri and point the
 * checker at the user's word files. It then creates the main editor's LiveSpelling, the actions
 * and the dictionary menu, and filters the editor's key presses for auto-correction. Dictionaries
 * are loaded lazily by ensureLoaded, which compares the requested list with the one last loaded.
 * m_savedConfig holds the configuration as read or last written, so saveConfig writes only a
 * changed one.
 */
#include "spelling/SpellingActions.h"

#include "i18n/Languages.h"
#include "i18n/Translator.h"
#include "spelling/FirstRunDictionary.h"
#include "spelling/LiveSpelling.h"
#include "spelling/SpellCheckDialog.h"
#include "spelling/SpellChecker.h"
#include "spelling/SpellOptionsDialog.h"
#include "spelling/Thesaurus.h"
#include "spelling/ThesaurusDialog.h"
#include "store/KnowledgeBase.h"

#include <QAction>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextEdit>

namespace kv::spelling {
namespace {

// The editor's context menu offers at most this many suggestions.
constexpr int kMenuSuggestions = 10;

// Takes USER, else USERNAME, and strips every character that is not a letter, digit, dot,
// underscore or hyphen, so the name can serve as a file name. An empty result or one starting with
// a dot becomes "user". For example, "j doe" gives "jdoe" and "..x" gives "user".
QString userName() {
    QString name = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]"));
    name.remove(unsafe);
    return name.isEmpty() || name.startsWith(QLatin1Char('.')) ? QStringLiteral("user") : name;
}

// A hint text reads "tooltip|status": the tooltip is the part before the first '|', or the whole
// text when there is none.
QString tip(const char* key) {
    return i18n::text(key).section(QLatin1Char('|'), 0, 0);
}

// The status tip is everything after the first '|' (later '|'s included), or the whole text when
// it has none. For example, "Check|Checks the note" gives "Checks the note".
QString status(const char* key) {
    const QString text = i18n::text(key);
    return text.contains(QLatin1Char('|')) ? text.section(QLatin1Char('|'), 1) : text;
}

}  // namespace

SpellingActions::SpellingActions(QTextEdit* editor, QWidget* owner, const SpellingFolders& folders)
    : QObject(owner)
    , m_editor(editor)
    , m_owner(owner)
    , m_folders(folders)
    , m_checker(std::make_shared<SpellChecker>()) {
    // With no dictionary found, nothing below runs: no user folder is made, no thesauri are
    // searched and isAvailable stays false.
    m_found = m_folders.findDictionaries();
    if (!m_found.isEmpty()) {
        m_userFolder = m_folders.ensureUserFolder();
        m_thesauri = m_folders.findThesauri();
        // The user word file is named after the sanitized user name with ".adu", and is set only
        // when the user folder could be made.
        if (m_userFolder) {
            const QDir user(m_folders.userFolder);
            m_checker->setUserFiles(user.filePath(userName() + QStringLiteral(".adu")),
                                    user.filePath(QStringLiteral("SuggestionsLearningDict.adl")));
        }
    }
    // The live speller exists even without dictionaries; applyConfig keeps it inactive while
    // isAvailable is false.
    m_live = new LiveSpelling(editor, m_checker, this);
    // Key presses reach eventFilter before the editor, for auto-correction.
    editor->installEventFilter(this);

    m_spellCheck = new QAction(this);
    m_spellCheck->setObjectName(QStringLiteral("ActionSpellCheck"));
    m_spellCheck->setShortcut(QKeySequence(Qt::Key_F7));
    connect(m_spellCheck, &QAction::triggered, this, &SpellingActions::spellCheck);
    m_autoSpell = new QAction(this);
    m_autoSpell->setObjectName(QStringLiteral("ActionAutoSpell"));
    m_autoSpell->setCheckable(true);
    m_dictionaryMenu = new QMenu(owner);
    m_dictionaryMenu->setObjectName(QStringLiteral("DictionaryMenu"));
    connect(m_dictionaryMenu, &QMenu::aboutToShow, this, &SpellingActions::rebuildDictionaryMenu);
    // Goes through setConfig so the change is applied everywhere; the checked state is set back
    // from the configuration by updateActions.
    connect(m_autoSpell, &QAction::triggered, this, [this](bool on) {
        SpellConfig config = m_config;
        config.options.liveSpelling = on;
        setConfig(config);
    });
    m_options = new QAction(this);
    m_options->setObjectName(QStringLiteral("ActionSpellOptions"));
    connect(m_options, &QAction::triggered, this, &SpellingActions::options);
    m_thesaurus = new QAction(this);
    m_thesaurus->setObjectName(QStringLiteral("ActionThesaurus"));
    m_thesaurus->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F7));
    connect(m_thesaurus, &QAction::triggered, this, &SpellingActions::thesaurus);

    connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, this, &SpellingActions::retranslate);
    retranslate();
    // Sets the enabled states: every command starts disabled because m_hasNote is still false.
    applyConfig();
}

SpellingActions::~SpellingActions() = default;

QList<QAction*> SpellingActions::actions() const {
    return {m_spellCheck, m_autoSpell, m_dictionaryMenu->menuAction(), m_options, m_thesaurus};
}

void SpellingActions::retranslate() {
    // The dictionary menu has no hint, so its title is set separately below.
    const struct {
        QAction* action;
        const char* caption;
        const char* hint;
    } items[] = {{m_spellCheck, "spelling.spellCheck", "spelling.spellCheckHint"},
                 {m_autoSpell, "spelling.autoSpell", "spelling.autoSpellHint"},
                 {m_options, "spelling.options", "spelling.optionsHint"},
                 {m_thesaurus, "spelling.thesaurus", "spelling.thesaurusHint"}};
    for (const auto& item : items) {
        item.action->setText(i18n::text(item.caption));
        item.action->setToolTip(tip(item.hint));
        item.action->setStatusTip(status(item.hint));
    }
    m_dictionaryMenu->setTitle(i18n::text("spelling.dictionaries"));
}

void SpellingActions::setHasNote(bool hasNote) {
    m_hasNote = hasNote;
    updateActions();
}

void SpellingActions::setReadOnly(bool readOnly) {
    m_readOnly = readOnly;
    applyConfig();
}

// Every command needs a dictionary and a note. Spell check also needs a writable note, and the
// thesaurus needs some thesaurus file. The checked state follows the configuration even while the
// action is disabled.
void SpellingActions::updateActions() {
    const bool available = isAvailable() && m_hasNote;
    m_spellCheck->setEnabled(available && !m_readOnly);
    m_thesaurus->setEnabled(available && !m_thesauri.isEmpty());
    m_autoSpell->setEnabled(available);
    m_dictionaryMenu->setEnabled(available);
    m_options->setEnabled(available);
    m_autoSpell->setChecked(m_config.options.liveSpelling);
}

void SpellingActions::setConfig(const SpellConfig& config) {
    m_config = config;
    applyConfig();
}

void SpellingActions::loadConfig(KnowledgeBase& kb) {
    if (!isAvailable())
        return;
    // The default passed to readSpellConfig is chosen from the interface language and the
    // dictionaries found. After reading, m_savedConfig equals m_config, so saveConfig writes
    // nothing until a change.
    m_config = readSpellConfig(kb, firstRunDictionary(i18n::Translator::instance().currentLanguage(), m_found));
    m_savedConfig = m_config;
    applyConfig();
}

void SpellingActions::saveConfig(KnowledgeBase& kb) {
    if (!isAvailable() || !kb.isOpen() || kb.isReadOnly() || m_config == m_savedConfig)
        return;
    // m_savedConfig moves only on a successful write, so after a failed one the same change is
    // written again at the next save.
    if (writeSpellConfig(kb, m_config))
        m_savedConfig = m_config;
}

void SpellingActions::ensureLoaded() {
    // Maps each configured name to a found file, keeping the order so the first stays primary.
    // Names without a match are dropped, and so is a second name matching an already taken file.
    // For example, ["en_US", "x", "en_US"] with no "x" yields only en_US.
    QList<DictionaryFile> files;
    QStringList names;
    for (const QString& name : m_config.dictionaries)
        if (const DictionaryFile* file = matchDictionary(m_found, name)) {
            if (!names.contains(file->name)) {
                files.append(*file);
                names.append(file->name);
            }
        }
    // The first call always loads, even an empty list; later calls load only when the list or its
    // order differs from the loaded one.
    if (m_loaded && names == m_loadedDictionaries)
        return;
    m_checker->setDictionaries(files);
    m_loadedDictionaries = names;
    m_loaded = true;
}

void SpellingActions::applyConfig() {
    m_checker->setOptions(m_config.options);
    // Corrections in the language of the primary dictionary, else in the interface's.
    QString list;
    if (!m_config.dictionaries.isEmpty())
        list = AutoCorrection::listFor(m_config.dictionaries.first());
    if (list.isEmpty())
        if (const i18n::LanguageInfo* language = i18n::findLanguage(i18n::Translator::instance().currentLanguage()))
            list = AutoCorrection::listFor(QString::fromLatin1(language->folder));
    // Without a user folder the user corrections file path is empty.
    m_corrections.load(
        list, m_userFolder ? QDir(m_folders.userFolder).filePath(QStringLiteral("AutoCorrect.txt")) : QString());
    // Live marks need a dictionary and the option, and stay off while read-only.
    const bool live = isAvailable() && m_config.options.liveSpelling && !m_readOnly;
    if (live)
        ensureLoaded();
    else if (m_loaded)
        ensureLoaded();  // a changed dictionary list still reaches the checker
    // The main editor's speller and every attached one get the same state and are rechecked under
    // the new options.
    for (LiveSpelling* spelling : QList<LiveSpelling*>{m_live} + m_attached) {
        spelling->setActive(live);
        spelling->recheck();
    }
    updateActions();
}

void SpellingActions::attach(QTextEdit* editor) {
    // The speller is a child of its editor and dies with it; the destroyed handler removes it from
    // m_attached so applyConfig never reaches a deleted one.
    auto* spelling = new LiveSpelling(editor, m_checker, editor);
    m_attached.append(spelling);
    connect(spelling, &QObject::destroyed, this, [this, spelling] { m_attached.removeAll(spelling); });
    editor->installEventFilter(this);
    spelling->setActive(isAvailable() && m_config.options.liveSpelling && !m_readOnly);
}

void SpellingActions::rebuildDictionaryMenu() {
    // Rebuilt on every aboutToShow, so the checks always match the current configuration; clear()
    // drops the previous entries.
    m_dictionaryMenu->clear();
    for (const DictionaryFile& file : m_found) {
        QAction* item = m_dictionaryMenu->addAction(file.title());
        item->setCheckable(true);
        item->setToolTip(file.fileName());
        item->setStatusTip(file.fileName());
        item->setChecked(m_config.dictionaries.contains(file.name));
        const QString name = file.name;
        connect(item, &QAction::triggered, this, [this, name] { toggleDictionary(name); });
    }
}

void SpellingActions::toggleDictionary(const QString& name) {
    SpellConfig config = m_config;
    // A checked name is removed in every occurrence. A new one is appended last, so it becomes
    // primary only when the list was empty.
    if (config.dictionaries.contains(name))
        config.dictionaries.removeAll(name);
    else
        config.dictionaries.append(name);
    setConfig(config);
}

bool SpellingActions::eventFilter(QObject* watched, QEvent* event) {
    // Handles only key presses while live correction is on and some dictionary exists.
    if (event->type() == QEvent::KeyPress && m_config.options.liveCorrection && isAvailable()) {
        auto* edit = qobject_cast<QTextEdit*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString typed = key->text();
        // A word ends with Space, Return, Enter or Tab, or with a single typed character that is a
        // word delimiter or U+2019.
        const bool ends = key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                          key->key() == Qt::Key_Tab ||
                          (typed.size() == 1 && (isWordDelimiter(typed[0]) || typed[0] == QChar(0x2019)));
        // The correction is applied before the editor receives the key, because the filter returns
        // the base result and lets the key through, so the delimiter lands after the corrected
        // word. Ctrl or Alt combinations and read-only editors are skipped.
        if (edit && ends && !edit->isReadOnly() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            autoCorrectBeforeCaret(edit->textCursor(), m_corrections);
    }
    return QObject::eventFilter(watched, event);
}

void SpellingActions::addSuggestions(QMenu* menu, const QPoint& viewportPoint) {
    if (!isAvailable() || !m_hasNote || m_readOnly || m_editor->isReadOnly())
        return;
    ensureLoaded();
    const QTextCursor at = m_editor->cursorForPosition(viewportPoint);
    const QTextBlock block = at.block();
    const QString text = block.text();
    const TextRange word = wordAt(text, at.positionInBlock());
    if (word.length == 0)
        return;
    // Only the word and the one before it matter (for a repeated word).
    const int from = qMax(0, word.start - 64);
    std::optional<Misspelling> fault;
    for (const Misspelling& m : m_checker->check(text.mid(from, word.end() - from)))
        if (m.range.start + from == word.start)
            fault = Misspelling{{word.start, word.length}, m.fault};
    if (!fault)
        return;
    const QString wrong = text.mid(word.start, word.length);
    // New entries go before the menu's first entry; for an empty menu this is null and they are
    // appended.
    QAction* before = menu->actions().value(0);
    const int position = block.position() + word.start;
    // Runs later, when the entry is chosen. It first checks that the misspelled word is still at
    // that position and does nothing otherwise, since the text may have changed meanwhile.
    const auto replaceWith = [this, position, wrong](const QString& right, bool learn) {
        QTextCursor edit(m_editor->document());
        edit.setPosition(position);
        edit.setPosition(position + int(wrong.size()), QTextCursor::KeepAnchor);
        if (edit.selectedText() != wrong)
            return;
        if (right.isEmpty()) {
            // A repeated word goes with the space before it.
            edit.setPosition(position + int(wrong.size()));
            edit.setPosition(position, QTextCursor::KeepAnchor);
            while (edit.position() > edit.block().position() &&
                   m_editor->document()->characterAt(edit.position() - 1).isSpace())
                edit.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor);
            edit.removeSelectedText();
            return;
        }
        edit.insertText(right);
        // Only a chosen suggestion is learned; deleting a repeated word is not.
        if (learn)
            m_checker->learn(wrong, right);
    };
    QList<QAction*> items;
    if (fault->fault == SpellFault::Repeated) {
        auto* remove = new QAction(i18n::text("spelling.deleteRepeated"), menu);
        connect(remove, &QAction::triggered, this, [replaceWith] { replaceWith(QString(), false); });
        items.append(remove);
    } else {
        QStringList suggestions;
        if (fault->fault == SpellFault::DoubleCapital)
            suggestions.append(wrong.left(1) + wrong.mid(1).toLower());
        for (const QString& s : m_checker->suggest(wrong, kMenuSuggestions))
            if (!suggestions.contains(s) && suggestions.size() < kMenuSuggestions)
                suggestions.append(s);
        for (const QString& s : suggestions) {
            auto* item = new QAction(s, menu);
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
            connect(item, &QAction::triggered, this, [replaceWith, s] { replaceWith(s, true); });
            items.append(item);
        }
        if (suggestions.isEmpty()) {
            auto* none = new QAction(i18n::text("spelling.noSuggestions"), menu);
            none->setEnabled(false);
            items.append(none);
        }
        auto* ignore = new QAction(i18n::text("spelling.ignoreAll"), menu);
        // Ignoring or adding a word refreshes the marks through wordAccepted, so its other
        // occurrences lose their marks at once.
        connect(ignore, &QAction::triggered, this, [this, wrong] {
            m_checker->ignoreAll(wrong);
            wordAccepted(wrong);
        });
        auto* add = new QAction(i18n::text("spelling.addToDictionary"), menu);
        connect(add, &QAction::triggered, this, [this, wrong] {
            m_checker->addWord(wrong);
            wordAccepted(wrong);
        });
        items.append(ignore);
        items.append(add);
    }
    // Separates the spelling entries from the menu's own entries.
    auto* separator = new QAction(menu);
    separator->setSeparator(true);
    items.append(separator);
    menu->insertActions(before, items);
}

void SpellingActions::wordAccepted(const QString& word) {
    // Each live speller drops its cached verdict for the word and rechecks.
    for (LiveSpelling* spelling : QList<LiveSpelling*>{m_live} + m_attached) {
        spelling->forgetWord(word);
        spelling->recheck();
    }
}

std::unique_ptr<Thesaurus> SpellingActions::thesaurusFor(const QString& dictionary) const {
    const ThesaurusFile* file = matchThesaurus(m_thesauri, dictionary);
    // Falls back to the first thesaurus only when no dictionary is named. A named dictionary
    // without a matching thesaurus, or a thesaurus that fails to open, yields null.
    if (!file && !m_thesauri.isEmpty() && dictionary.isEmpty())
        file = &m_thesauri.first();
    if (!file)
        return nullptr;
    auto thesaurus = std::make_unique<Thesaurus>(*file);
    return thesaurus->isValid() ? std::move(thesaurus) : nullptr;
}

void SpellingActions::spellCheck() {
    // The guard keeps direct calls to the same conditions as the action's enabled state.
    if (!m_spellCheck->isEnabled())
        return;
    ensureLoaded();
    SpellCheckDialog dialog(m_editor, *this, m_owner);
    // Words the dialog accepts refresh the live marks just as those accepted from the context menu
    // do.
    connect(&dialog, &SpellCheckDialog::wordAccepted, this, &SpellingActions::wordAccepted);
    dialog.run();
}

void SpellingActions::thesaurus() {
    if (!m_thesaurus->isEnabled())
        return;
    QTextCursor cursor = m_editor->textCursor();
    // Without a selection the word at the caret is selected; it may be empty.
    if (!cursor.hasSelection()) {
        const TextRange word = wordAt(cursor.block().text(), cursor.positionInBlock());
        cursor.setPosition(cursor.block().position() + word.start);
        cursor.setPosition(cursor.block().position() + word.end(), QTextCursor::KeepAnchor);
    }
    const std::unique_ptr<Thesaurus> thesaurus =
        thesaurusFor(m_config.dictionaries.isEmpty() ? QString() : m_config.dictionaries.first());
    ThesaurusDialog dialog(thesaurus.get(), cursor.selectedText().trimmed(), m_owner);
    dialog.setReplaceEnabled(!m_readOnly && !m_editor->isReadOnly());
    // The dialog gets the thesaurus even when it is null. Only an accepted, non-empty replacement
    // overwrites the selection, and the caret moves after it.
    if (dialog.exec() != QDialog::Accepted || dialog.replacement().isEmpty())
        return;
    cursor.insertText(dialog.replacement());
    m_editor->setTextCursor(cursor);
}

void SpellingActions::options() {
    if (!m_options->isEnabled())
        return;
    ensureLoaded();
    SpellOptionsDialog dialog(m_found, m_config, m_checker->userWords(), m_corrections.userEntries(), m_owner);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // User words and corrections are applied before setConfig, so the recheck it triggers already
    // sees them.
    m_checker->setUserWords(dialog.userWords());
    m_corrections.setUserEntries(dialog.corrections());
    setConfig(dialog.config());
}

}  // namespace kv::spelling
