#pragma once
// A thesaurus (MyThes): the meanings of a word, each with its synonyms.

#include "spelling/DictionaryFolders.h"

#include <QList>
#include <QMutex>
#include <QStringList>

#include <memory>

class MyThes;

namespace kv::spelling {

class TextEncoding;

struct Meaning {
    QString description;  // "(noun) house"
    QStringList synonyms;
};

class Thesaurus {
public:
    explicit Thesaurus(const ThesaurusFile& file);
    ~Thesaurus();
    Thesaurus(const Thesaurus&) = delete;
    Thesaurus& operator=(const Thesaurus&) = delete;

    bool isValid() const;
    QString name() const { return m_name; }
    // The meanings of `word`, tried as written and in small letters; empty when unknown.
    QList<Meaning> lookUp(const QString& word) const;

private:
    QList<Meaning> lookUpExact(const QString& word) const;

    QString m_name;
    std::unique_ptr<MyThes> m_engine;
    std::unique_ptr<TextEncoding> m_encoding;
    mutable QMutex m_mutex;
};

}  // namespace kv::spelling
