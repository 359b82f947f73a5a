#pragma once
// The text files of an HTML Help project: the project file (options, window, files, [ALIAS] and
// [MAP]), the table of contents, and the maps of help ids for C and Pascal. Each note becomes a
// topic whose context number is its node id. Names are escaped in the contents, as everywhere in
// HTML.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kv::exchange {

class ChmProject {
public:
    ChmProject(QString title, int lcid);

    // The folder entry of the whole tree, named with the title; its children follow.
    void addRootFolder();
    // A folder entry; its children follow until closeFolder(). Its context opens "<id>.html",
    // which the caller writes as an empty page.
    void addFolder(qint64 id, const QString& name);
    void closeFolder();
    void addTopic(qint64 id, const QString& name);
    // Every file of the project besides the topics (attachments, images, Blank.html).
    void addFile(const QString& relativePath);

    QByteArray projectFile() const;
    QByteArray contentsFile() const;
    QByteArray cMap() const;
    // The constants of the Pascal unit (pascalUnitFile makes the unit).
    QStringList pascalLines() const { return m_pascalLines; }

    int codePage() const { return m_codePage; }

private:
    QByteArray encoded(const QStringList& lines) const;

    QString m_title;
    int m_lcid;
    int m_codePage;
    QStringList m_files;
    QStringList m_contents;
    QStringList m_alias;
    QStringList m_map;
    QStringList m_cLines;
    QStringList m_pascalLines;
};

// A Pascal unit named `unitName` holding `lines`.
QByteArray pascalUnitFile(const QString& unitName, const QStringList& lines);

// The ANSI code page of a Windows locale id (1252 where none is known).
int codePageOfLcid(int lcid);
// The web name of a code page ("windows-1251", "shift_jis").
QString charsetOfCodePage(int codePage);
// Text in a code page; characters it lacks become "?".
QByteArray encodeForCodePage(const QString& text, int codePage);

// A UTF-8 page re-declared and re-encoded for `codePage`.
QByteArray pageInCodePage(const QByteArray& utf8Page, int codePage);

// The empty page that folders and the root open.
QByteArray blankTopicPage();

}  // namespace kv::exchange
