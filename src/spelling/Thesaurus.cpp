/*
 * Wraps a MyThes engine opened from a thesaurus's index and data files, with a TextEncoding for
 * the encoding the files name. lookUp tries the word as given and then in small letters.
 * lookUpExact encodes the word and queries the engine under the mutex. It then decodes each
 * meaning and its synonyms, strips trailing notes, drops antonyms, duplicates and empty entries,
 * and frees the engine's results.
 */
#include "spelling/Thesaurus.h"

#include "spelling/TextEncoding.h"

#include <QFile>
#include <QFileInfo>

#include <mythes.hxx>

namespace kv::spelling {
namespace {

// Thesauri mark some entries with a trailing note, "(generic term)", "(antonym)"; the note is
// not part of the word put into the text.
QString withoutNote(const QString& entry, QString* note = nullptr) {
    const QString trimmed = entry.trimmed();
    // The note is the last " (...)" ending the entry: "house (generic term)" gives "house" with
    // the note "generic term". An entry without one is returned trimmed.
    const qsizetype open = trimmed.lastIndexOf(QStringLiteral(" ("));
    if (open <= 0 || !trimmed.endsWith(QLatin1Char(')')))
        return trimmed;
    if (note)
        *note = trimmed.mid(open + 2, trimmed.size() - open - 3);
    return trimmed.left(open).trimmed();
}

}  // namespace

Thesaurus::Thesaurus(const ThesaurusFile& file) : m_name(file.name) {
    // With either file unreadable the engine stays null: isValid is false and every lookup is
    // empty.
    if (!QFileInfo(file.idxPath).isReadable() || !QFileInfo(file.datPath).isReadable())
        return;
    m_engine = std::make_unique<MyThes>(QFile::encodeName(file.idxPath).constData(),
                                        QFile::encodeName(file.datPath).constData());
    QByteArray encoding = m_engine->get_th_encoding();
    // Some files start with a byte-order mark before the encoding's name.
    if (encoding.startsWith("\xEF\xBB\xBF"))
        encoding.remove(0, 3);
    m_encoding = std::make_unique<TextEncoding>(encoding);
}

Thesaurus::~Thesaurus() = default;

bool Thesaurus::isValid() const {
    return m_engine != nullptr;
}

QList<Meaning> Thesaurus::lookUp(const QString& word) const {
    QList<Meaning> meanings = lookUpExact(word);
    // Small letters are tried only when the word as written finds nothing and has a capital.
    if (meanings.isEmpty() && word != word.toLower())
        meanings = lookUpExact(word.toLower());
    return meanings;
}

QList<Meaning> Thesaurus::lookUpExact(const QString& word) const {
    QList<Meaning> out;
    if (!m_engine || word.isEmpty())
        return out;
    const std::optional<QByteArray> bytes = m_encoding->encode(word);
    // A word the encoding cannot hold finds nothing rather than a mangled form.
    if (!bytes)
        return out;
    // One engine serves every caller, so lookups are serialized.
    QMutexLocker lock(&m_mutex);
    mentry* entries = nullptr;
    const int count = m_engine->Lookup(bytes->constData(), int(bytes->size()), &entries);
    for (int i = 0; i < count && entries; ++i) {
        Meaning meaning;
        meaning.description =
            withoutNote(m_encoding->decode(entries[i].defn ? QByteArray(entries[i].defn) : QByteArray()));
        for (int s = 0; s < entries[i].count; ++s) {
            QString note;
            const QString synonym = withoutNote(m_encoding->decode(QByteArray(entries[i].psyns[s])), &note);
            // Synonyms marked "antonym", empty ones and repeats are left out of the meaning.
            if (!synonym.isEmpty() && note != QStringLiteral("antonym") && !meaning.synonyms.contains(synonym))
                meaning.synonyms.append(synonym);
        }
        out.append(meaning);
    }
    // The engine's entries are freed only when it returned some.
    if (entries)
        m_engine->CleanUpAfterLookup(&entries, count);
    return out;
}

}  // namespace kv::spelling
