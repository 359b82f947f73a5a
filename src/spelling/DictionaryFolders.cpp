/*
 * Fills the folder lists, scans them for Hunspell and MyThes file pairs, and picks the installed
 * file that fits a wanted language. standard sets the fields. dictionaryFolders and
 * thesaurusFolders keep only the folders that exist, in this order: program, user, then system.
 * findDictionaries and findThesauri walk the folders in that order and keep the first file of each
 * name, so an earlier folder shadows a later one. matchDictionary and matchThesaurus then search
 * those lists from the front, so folder order and name order decide between equal matches.
 */
#include "spelling/DictionaryFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QStandardPaths>

namespace kv::spelling {
namespace {

// "en_US" -> "en", "ca-valencia" -> "ca", "EN" -> "en". The result is in small letters, so
// comparisons ignore case.
QString languageOf(const QString& name) {
    return name.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0).toLower();
}

// Unset fields, such as programFolder when there is no application object, drop out here.
QStringList existingFolders(const QStringList& paths) {
    QStringList out;
    for (const QString& path : paths)
        if (!path.isEmpty() && QFileInfo(path).isDir())
            out.append(path);
    return out;
}

}  // namespace

QString DictionaryFile::title() const {
    const QLocale locale(name);
    // QLocale may settle on another language for a name it does not know. Comparing the language
    // parts keeps such a title from being shown, and the raw name is returned instead.
    if (locale.language() == QLocale::C || languageOf(name) != languageOf(locale.name()))
        return name;
    QString text = QLocale::languageToString(locale.language());
    // Only a name that says its country gets one in its title.
    if (name.contains(QLatin1Char('_')) && locale.territory() != QLocale::AnyTerritory)
        text += QStringLiteral(" (") + QLocale::territoryToString(locale.territory()) + QLatin1Char(')');
    // A name like "xx_YY-variant" gets ", variant" after the language and country.
    const qsizetype dash = name.indexOf(QLatin1Char('-'));
    if (dash > 0)
        text += QStringLiteral(", ") + name.mid(dash + 1);
    return text;
}

QString DictionaryFile::fileName() const {
    return QFileInfo(dicPath).fileName();
}

SpellingFolders SpellingFolders::standard() {
    SpellingFolders folders;
    // applicationDirPath needs a QCoreApplication. Without one, programFolder stays empty.
    if (QCoreApplication::instance())
        folders.programFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/Dictionaries");
    folders.userFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Kelvora");
    folders.systemDictionaryFolders = {QStringLiteral("/usr/share/hunspell"), QStringLiteral("/usr/share/myspell"),
                                       QStringLiteral("/usr/share/myspell/dicts")};
    folders.systemThesaurusFolders = {QStringLiteral("/usr/share/mythes")};
    return folders;
}

QStringList SpellingFolders::dictionaryFolders() const {
    return existingFolders(QStringList{programFolder, userFolder} + systemDictionaryFolders);
}

QStringList SpellingFolders::thesaurusFolders() const {
    return existingFolders(QStringList{programFolder, userFolder} + systemThesaurusFolders);
}

QList<DictionaryFile> SpellingFolders::findDictionaries() const {
    QList<DictionaryFile> out;
    QSet<QString> names;
    for (const QString& folder : dictionaryFolders()) {
        const QDir dir(folder);
        for (const QFileInfo& aff : dir.entryInfoList({QStringLiteral("*.aff")}, QDir::Files, QDir::Name)) {
            // "en_US.aff" pairs with "en_US.dic" in the same folder.
            const QString dic = aff.path() + QLatin1Char('/') + aff.completeBaseName() + QStringLiteral(".dic");
            // Hyphenation patterns share the folder on some systems and have no word list.
            if (!QFileInfo(dic).isFile() || aff.completeBaseName().startsWith(QStringLiteral("hyph_")))
                continue;
            const QString name = aff.completeBaseName();
            // A name already found in an earlier folder is skipped, so the earlier folder wins.
            if (names.contains(name))
                continue;
            names.insert(name);
            out.append({name, aff.filePath(), dic});
        }
    }
    return out;
}

QList<ThesaurusFile> SpellingFolders::findThesauri() const {
    QList<ThesaurusFile> out;
    QSet<QString> names;
    for (const QString& folder : thesaurusFolders()) {
        const QDir dir(folder);
        for (const QFileInfo& idx :
             dir.entryInfoList({QStringLiteral("th_*.idx"), QStringLiteral("thes_*.idx")}, QDir::Files, QDir::Name)) {
            const QString base = idx.completeBaseName();
            const QString dat = idx.path() + QLatin1Char('/') + base + QStringLiteral(".dat");
            if (!QFileInfo(dat).isFile())
                continue;
            // Drops the prefix up to the first "_" and then a version suffix: "th_en_US_v2" ->
            // "en_US", "thes_de_DE" -> "de_DE".
            QString name = base.mid(base.indexOf(QLatin1Char('_')) + 1);
            if (name.endsWith(QStringLiteral("_v2")) || name.endsWith(QStringLiteral("_v3")))
                name.chop(3);
            // The first of several versions of one language (sorted by name: v2 before v3).
            if (names.contains(name))
                continue;
            names.insert(name);
            out.append({name, idx.filePath(), dat});
        }
    }
    return out;
}

bool SpellingFolders::ensureUserFolder() const {
    // mkpath also succeeds when the folder already exists.
    return !userFolder.isEmpty() && QDir().mkpath(userFolder);
}

// Returns a pointer into `found`, which stays valid only while that list lives unchanged. Example:
// wanting "ca_ES" among ["ca_ES-valencia", "ca"] gives "ca" on the second pass. With only
// "ca_ES-valencia" installed, the third pass takes it.
const DictionaryFile* matchDictionary(const QList<DictionaryFile>& found, const QString& wanted) {
    for (const DictionaryFile& file : found)
        if (file.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return &file;
    // A language's own name ("ca") before its regional variants ("ca_ES-valencia").
    const QString language = languageOf(wanted);
    for (const DictionaryFile& file : found)
        if (file.name.compare(language, Qt::CaseInsensitive) == 0)
            return &file;
    for (const DictionaryFile& file : found)
        if (languageOf(file.name) == language)
            return &file;
    return nullptr;
}

// Has no pass for the bare language name: after an exact name, the first thesaurus of the same
// language in list order is taken.
const ThesaurusFile* matchThesaurus(const QList<ThesaurusFile>& found, const QString& dictionaryName) {
    for (const ThesaurusFile& file : found)
        if (file.name.compare(dictionaryName, Qt::CaseInsensitive) == 0)
            return &file;
    const QString language = languageOf(dictionaryName);
    for (const ThesaurusFile& file : found)
        if (languageOf(file.name) == language)
            return &file;
    return nullptr;
}

}  // namespace kv::spelling
