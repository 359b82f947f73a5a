/*
 * Holds the Hunspell dictionaries and the user's word lists behind one mutex, and answers accept,
 * check and suggest requests from them. Setters build or read their data before locking, swap it
 * in under the lock, and bump m_generation so callers can tell earlier results may be stale.
 * acceptsLocked holds the single acceptance rule; accepts uses it directly and check passes it to
 * findMisspellings. Its callers must already hold the lock.
 */
#include "spelling/SpellChecker.h"

#include "spelling/TextEncoding.h"
#include "spelling/WordFiles.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <hunspell/hunspell.hxx>

namespace kv::spelling {
// The engine works in the dictionary's own byte encoding, so words are converted through encoding
// in both directions.
struct SpellChecker::Dictionary {
    QString name;
    std::unique_ptr<Hunspell> engine;
    std::unique_ptr<TextEncoding> encoding;
};

SpellChecker::SpellChecker() = default;
SpellChecker::~SpellChecker() = default;

// Unreadable files are skipped and named in the result. The rest replace the whole current set in
// the given order, so index 0 is the primary.
QStringList SpellChecker::setDictionaries(const QList<DictionaryFile>& dictionaries) {
    // Loading takes a while for large dictionaries: done before the lock is taken.
    std::vector<std::unique_ptr<Dictionary>> loaded;
    QStringList failed;
    for (const DictionaryFile& file : dictionaries) {
        if (!QFileInfo(file.affPath).isReadable() || !QFileInfo(file.dicPath).isReadable()) {
            failed.append(file.name);
            continue;
        }
        auto dictionary = std::make_unique<Dictionary>();
        dictionary->name = file.name;
        dictionary->engine = std::make_unique<Hunspell>(QFile::encodeName(file.affPath).constData(),
                                                        QFile::encodeName(file.dicPath).constData());
        dictionary->encoding =
            std::make_unique<TextEncoding>(QByteArray::fromStdString(dictionary->engine->get_dict_encoding()));
        loaded.push_back(std::move(dictionary));
    }
    // Only the swap runs under the lock, so checks on other threads wait just for the move.
    QMutexLocker lock(&m_mutex);
    m_dictionaries = std::move(loaded);
    ++m_generation;
    return failed;
}

QStringList SpellChecker::dictionaryNames() const {
    QMutexLocker lock(&m_mutex);
    QStringList names;
    for (const auto& dictionary : m_dictionaries)
        names.append(dictionary->name);
    return names;
}

bool SpellChecker::hasDictionaries() const {
    QMutexLocker lock(&m_mutex);
    return !m_dictionaries.empty();
}

// Learning lines are wrong=right. A line with no '=' or starting with '=' is skipped, and a later
// duplicate key overwrites an earlier one. Text after the first '=' is kept whole: 'a=b=c' maps a
// to 'b=c'.
void SpellChecker::setUserFiles(const QString& customDictionary, const QString& learningList) {
    const QStringList words = readWordLines(customDictionary);
    QHash<QString, QString> learnt;
    for (const QString& line : readWordLines(learningList)) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            learnt.insert(line.left(eq), line.mid(eq + 1));
    }
    QMutexLocker lock(&m_mutex);
    m_customDictionary = customDictionary;
    m_learningList = learningList;
    m_userWords = words;
    m_userWordSet = QSet<QString>(words.cbegin(), words.cend());
    m_learnt = learnt;
    ++m_generation;
}

// Equal options leave the generation alone, so callers do not recheck for nothing.
void SpellChecker::setOptions(const SpellOptions& options) {
    QMutexLocker lock(&m_mutex);
    if (options == m_options)
        return;
    m_options = options;
    ++m_generation;
}

SpellOptions SpellChecker::options() const {
    QMutexLocker lock(&m_mutex);
    return m_options;
}

// Tries the session ignore list and user words first, then the dictionaries. The caller must hold
// m_mutex.
bool SpellChecker::acceptsLocked(const QString& word) const {
    if (m_ignored.contains(word) || m_userWordSet.contains(word))
        return true;
    // A word at the start of a sentence is known when its small form is.
    if (word.size() > 1 && word[0].isUpper() && word.mid(1) == word.mid(1).toLower()) {
        // Only a first capital followed by all small letters falls back: 'Word' tries 'word',
        // 'WOrd' does not.
        const QString lower = word.toLower();
        if (m_ignored.contains(lower) || m_userWordSet.contains(lower))
            return true;
    }
    // With primaryOnly only the first dictionary counts; min keeps the count at 0 when none is
    // loaded.
    const std::size_t count =
        m_options.primaryOnly ? std::min<std::size_t>(1, m_dictionaries.size()) : m_dictionaries.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Dictionary& dictionary = *m_dictionaries[i];
        // A word the dictionary's encoding cannot hold is not accepted by that dictionary.
        const std::optional<QByteArray> bytes = dictionary.encoding->encode(word);
        if (bytes && dictionary.engine->spell(bytes->toStdString()))
            return true;
    }
    // Nothing to check against: nothing is reported.
    return count == 0;
}

bool SpellChecker::accepts(const QString& word) const {
    QMutexLocker lock(&m_mutex);
    return acceptsLocked(word);
}

// The lock is held for the whole text so the rules cannot change midway.
QList<Misspelling> SpellChecker::check(const QString& text) const {
    QMutexLocker lock(&m_mutex);
    return findMisspellings(text, m_options, [this](const QString& word) { return acceptsLocked(word); });
}

// The learnt choice comes first, then each dictionary's suggestions in order, dropping empties and
// duplicates and stopping at max. For example, max 3 with learnt 'these' and engine 'these',
// 'thee', 'the', 'ten' gives these, thee, the.
QStringList SpellChecker::suggest(const QString& word, int max) const {
    QMutexLocker lock(&m_mutex);
    QStringList out;
    const auto offer = [&out, max](const QString& s) {
        if (!s.isEmpty() && !out.contains(s) && out.size() < max)
            out.append(s);
    };
    offer(m_learnt.value(word));
    const std::size_t count =
        m_options.primaryOnly ? std::min<std::size_t>(1, m_dictionaries.size()) : m_dictionaries.size();
    for (std::size_t i = 0; i < count && out.size() < max; ++i) {
        const Dictionary& dictionary = *m_dictionaries[i];
        const std::optional<QByteArray> bytes = dictionary.encoding->encode(word);
        if (!bytes)
            continue;
        for (const std::string& s : dictionary.engine->suggest(bytes->toStdString()))
            offer(dictionary.encoding->decode(QByteArray::fromStdString(s)));
    }
    return out;
}

// Kept in memory only, not written to any file.
void SpellChecker::ignoreAll(const QString& word) {
    QMutexLocker lock(&m_mutex);
    m_ignored.insert(word);
    ++m_generation;
}

// Empty or already-known words count as done. A new word is saved at once and the save result
// returned.
bool SpellChecker::addWord(const QString& word) {
    QMutexLocker lock(&m_mutex);
    if (word.isEmpty() || m_userWordSet.contains(word))
        return true;
    m_userWords.append(word);
    m_userWordSet.insert(word);
    ++m_generation;
    return saveUserWordsLocked();
}

QStringList SpellChecker::userWords() const {
    QMutexLocker lock(&m_mutex);
    return m_userWords;
}

// Trims each entry and drops blank and duplicate ones, keeping the first occurrence's order.
bool SpellChecker::setUserWords(const QStringList& words) {
    QMutexLocker lock(&m_mutex);
    m_userWords.clear();
    for (const QString& word : words)
        if (!word.trimmed().isEmpty() && !m_userWords.contains(word.trimmed()))
            m_userWords.append(word.trimmed());
    m_userWordSet = QSet<QString>(m_userWords.cbegin(), m_userWords.cend());
    ++m_generation;
    return saveUserWordsLocked();
}

bool SpellChecker::saveUserWordsLocked() const {
    // Without a user folder the words stay for this session only.
    return m_customDictionary.isEmpty() || writeWordLines(m_customDictionary, m_userWords);
}

// An unchanged pair writes nothing. Otherwise the whole map is rewritten, sorted, one wrong=right
// per line, the format setUserFiles reads.
void SpellChecker::learn(const QString& wrong, const QString& right) {
    QMutexLocker lock(&m_mutex);
    if (wrong.isEmpty() || right.isEmpty() || m_learnt.value(wrong) == right)
        return;
    m_learnt.insert(wrong, right);
    if (m_learningList.isEmpty())
        return;
    QStringList lines;
    for (auto it = m_learnt.cbegin(); it != m_learnt.cend(); ++it)
        lines.append(it.key() + QLatin1Char('=') + it.value());
    lines.sort();
    writeWordLines(m_learningList, lines);
}

}  // namespace kv::spelling
