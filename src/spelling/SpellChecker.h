#pragma once
// The spelling engine: the active main dictionaries (Hunspell), the user's own word list, the
// words ignored for this session and the learnt suggestions. Safe to use from the live-spelling
// worker and the interface thread at once: every call takes one lock.

#include "spelling/DictionaryFolders.h"
#include "spelling/WordScanner.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QStringList>

#include <atomic>
#include <memory>
#include <vector>

namespace kv::spelling {

class SpellChecker {
public:
    SpellChecker();
    ~SpellChecker();
    SpellChecker(const SpellChecker&) = delete;
    SpellChecker& operator=(const SpellChecker&) = delete;

    // Loads `dictionaries` (the primary first); the names that failed to load come back.
    QStringList setDictionaries(const QList<DictionaryFile>& dictionaries);
    QStringList dictionaryNames() const;
    bool hasDictionaries() const;
    // The user's word list and learnt suggestions live in this folder (empty: none, not kept).
    void setUserFiles(const QString& customDictionary, const QString& learningList);
    void setOptions(const SpellOptions& options);
    SpellOptions options() const;

    // The dictionaries (all, or the primary only), the user's words and the ignored words.
    bool accepts(const QString& word) const;
    QList<Misspelling> check(const QString& text) const;
    // Up to `max` suggestions, the learnt ones first.
    QStringList suggest(const QString& word, int max) const;

    // "Ignore All": accepted until the program ends.
    void ignoreAll(const QString& word);
    // "Add": accepted from now on, and kept in the user's word list.
    bool addWord(const QString& word);
    QStringList userWords() const;
    // Replaces the user's word list (the options dialog edits it).
    bool setUserWords(const QStringList& words);
    // The user chose `right` for `wrong`: offered first next time.
    void learn(const QString& wrong, const QString& right);

    // Grows whenever what is accepted may have changed; live marks of an older one are stale.
    int generation() const { return m_generation.load(); }

private:
    struct Dictionary;
    bool acceptsLocked(const QString& word) const;
    bool saveUserWordsLocked() const;

    mutable QMutex m_mutex;
    std::vector<std::unique_ptr<Dictionary>> m_dictionaries;
    SpellOptions m_options;
    QSet<QString> m_ignored;
    QStringList m_userWords;
    QSet<QString> m_userWordSet;
    QHash<QString, QString> m_learnt;
    QString m_customDictionary;
    QString m_learningList;
    std::atomic<int> m_generation{0};
};

}  // namespace kv::spelling
