#pragma once
// Where spelling dictionaries and thesauri are found, and the user's own spelling folder.
// Dictionaries are Hunspell pairs "<name>.aff" + "<name>.dic" (the name is a language code such
// as "en_US"); thesauri are MyThes pairs "th_<name>_v2.idx" + ".dat" (also "th_<name>.idx" and
// "thes_<name>.idx"). Folders are searched in order; the first folder that has a name wins.

#include <QList>
#include <QString>
#include <QStringList>

namespace kv::spelling {

struct DictionaryFile {
    QString name;     // "en_US"
    QString affPath;  // the affix file; the word list is beside it with ".dic"
    QString dicPath;
    QString title() const;  // "English (United States)", as the dictionary menu shows it
    QString fileName() const;
};

struct ThesaurusFile {
    QString name;  // the language code of its words, "en_US"
    QString idxPath;
    QString datPath;
};

struct SpellingFolders {
    // The "Dictionaries" folder beside the program: searched first when it exists.
    QString programFolder;
    // The user's folder (word lists, learning list, own dictionaries); made only when at least
    // one dictionary exists somewhere.
    QString userFolder;
    // Where the system installs dictionaries and thesauri.
    QStringList systemDictionaryFolders;
    QStringList systemThesaurusFolders;

    // The folders of this installation and this user.
    static SpellingFolders standard();

    QStringList dictionaryFolders() const;
    QStringList thesaurusFolders() const;
    QList<DictionaryFile> findDictionaries() const;
    QList<ThesaurusFile> findThesauri() const;
    // Makes the user folder when missing; false when it cannot be made.
    bool ensureUserFolder() const;
};

// The dictionary of `wanted` among `found`: the same name, else one of the same language
// ("ca" for "ca_ES"); nullptr when there is none.
const DictionaryFile* matchDictionary(const QList<DictionaryFile>& found, const QString& wanted);
// The same for thesauri, by a dictionary name.
const ThesaurusFile* matchThesaurus(const QList<ThesaurusFile>& found, const QString& dictionaryName);

}  // namespace kv::spelling
