/*
 * Builds the text files of a help project in memory. ChmProject collects contents entries, file
 * names, aliases, map ids and the lines of a C header and a Pascal unit as the export adds the
 * root folder, folders, topics and extra files in tree order. At the end, projectFile,
 * contentsFile and cMap render what was collected. Each addFolder or addRootFolder opens a nested
 * list that a closeFolder call must end before contentsFile closes the outer list. The free
 * functions pick a code page from a locale id, name its charset, and re-encode text and pages for
 * it.
 */
#include "exchange/ChmProject.h"

#include "exchange/NoteHtml.h"

#include <QStringEncoder>

namespace kv::exchange {
namespace {

// Folders pass an empty local page and get no Local parameter; names and pages are HTML-escaped so
// that a quote cannot end the value.
QString contentsEntry(const QString& name, const QString& local, int image) {
    QStringList lines = {QStringLiteral("<LI><OBJECT type=\"text/sitemap\">"),
                         QStringLiteral("<param name=\"Name\" value=\"%1\">").arg(htmlEscaped(name))};
    if (!local.isEmpty())
        lines.append(QStringLiteral("<param name=\"Local\" value=\"%1\">").arg(htmlEscaped(local)));
    lines.append(QStringLiteral("<param name=\"ImageNumber\" value=\"%1\">").arg(image));
    lines.append(QStringLiteral("</OBJECT>"));
    return lines.join(QLatin1String("\r\n"));
}

// A name on one line of a C or Pascal comment: line breaks would end the comment early, and
// "*/" would end a C comment.
QString commentText(const QString& name) {
    QString text = name;
    text.replace(u'\r', u' ').replace(u'\n', u' ');
    text.replace(QLatin1String("*/"), QLatin1String("* /"));
    return text;
}

}  // namespace

// The leading empty strings make each file start with a blank line once joined with CRLF; the
// contents list already opens the outer list that contentsFile closes.
ChmProject::ChmProject(QString title, int lcid) : m_title(std::move(title)), m_lcid(lcid) {
    m_codePage = codePageOfLcid(lcid);
    m_contents = {QString(),
                  QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">"),
                  QStringLiteral("<HTML><HEAD>"),
                  QStringLiteral("<meta name=\"GENERATOR\" content=\"Microsoft&reg; HTML Help Workshop 4.1\">"),
                  QStringLiteral("</HEAD><BODY>"),
                  QStringLiteral("<object type=\"text/site properties\">"),
                  QStringLiteral("<param name=\"FrameName\" value=\"_blank\">"),
                  QStringLiteral("<param name=\"SiteType\" value=\"toc\">"),
                  QStringLiteral("<param name=\"Image Width\" value=\"16\">"),
                  QStringLiteral("<param name=\"Window Styles\" value=\"0x800427\">"),
                  QStringLiteral("<param name=\"ExWindow Styles\" value=\"0x100\">"),
                  QStringLiteral("</object>"),
                  QStringLiteral("<UL>")};
    m_cLines = {QString(), QString(), QString()};
    m_pascalLines = {QString(), QStringLiteral("interface"), QString(), QStringLiteral("const")};
}

void ChmProject::addRootFolder() {
    m_contents.append(contentsEntry(m_title, QString(), 0));
    // The root's alias and map id 0 point at Blank.html rather than at a page of its own.
    m_alias.append(QStringLiteral("ID0=Blank.html"));
    m_map.append(QStringLiteral("#define ID0 0"));
    // The C header and the Pascal unit get an ID0 constant with an empty comment.
    m_cLines += {QString(), QStringLiteral("/*  */"), QStringLiteral("#define ID0 0")};
    m_pascalLines += {QString(), QStringLiteral("// "), QStringLiteral("  ID0 = 0;")};
    m_contents.append(QStringLiteral("<UL>"));
}

void ChmProject::addFolder(qint64 id, const QString& name) {
    m_contents.append(contentsEntry(name, QString(), 0));
    // The compiler takes one alias per file: each folder opens an empty page of its own.
    const QString page = QString::number(id) + QStringLiteral(".html");
    // Folder pages go into the file list but not into the C or Pascal lines, which name topics
    // only.
    m_files.append(page);
    m_alias.append(QStringLiteral("ID%1=%2").arg(id).arg(page));
    m_map.append(QStringLiteral("#define ID%1 %1").arg(id));
    m_contents.append(QStringLiteral("<UL>"));
}

void ChmProject::closeFolder() {
    m_contents.append(QStringLiteral("</UL>"));
}

// A topic gets a map id IDn like a folder does, plus a HelpIDn constant with its name in a
// comment; for example id 42 gives "#define HelpID42 42".
void ChmProject::addTopic(qint64 id, const QString& name) {
    const QString page = QString::number(id) + QStringLiteral(".html");
    m_files.append(page);
    m_contents.append(contentsEntry(name, page, 11));
    m_alias.append(QStringLiteral("ID%1=%2").arg(id).arg(page));
    m_map.append(QStringLiteral("#define ID%1 %1").arg(id));
    m_cLines +=
        {QString(), QStringLiteral("/* %1 */").arg(commentText(name)), QStringLiteral("#define HelpID%1 %1").arg(id)};
    m_pascalLines +=
        {QString(), QStringLiteral("// %1").arg(commentText(name)), QStringLiteral("  HelpID%1 = %1;").arg(id)};
}

void ChmProject::addFile(const QString& relativePath) {
    m_files.append(relativePath);
}

// Lines are joined with CRLF, given a final CRLF, then encoded in the project's code page.
QByteArray ChmProject::encoded(const QStringList& lines) const {
    return encodeForCodePage(lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n"), m_codePage);
}

QByteArray ChmProject::projectFile() const {
    // A title on two lines would start a new option.
    QString title = m_title;
    title.replace(u'\r', u' ').replace(u'\n', u' ');
    // Language is the locale id as at least four hex digits; for example 0x0409 gives
    // "Language=0x0409".
    QStringList lines = {
        QStringLiteral("[OPTIONS]"),
        QStringLiteral("DBCS=Yes"),
        QStringLiteral("Auto Index=Yes"),
        QStringLiteral("Binary Index=Yes"),
        QStringLiteral("Compatibility=1.1 or later"),
        QStringLiteral("Compiled File=Project.chm"),
        QStringLiteral("Default Window=Main"),
        QStringLiteral("Default topic=Blank.html"),
        QStringLiteral("Contents File=Project.hhc"),
        QStringLiteral("Display Compile Progress=No"),
        QStringLiteral("Language=0x%1").arg(m_lcid, 4, 16, QLatin1Char('0')),
        QStringLiteral("Title=") + title,
        QStringLiteral("Full-text search=Yes"),
        QStringLiteral("[WINDOWS]"),
        QStringLiteral("Main=\"\",\"Project.hhc\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",0x71520,220,0x10300e,"
                       "[25,40,775,540],0,0,,0,0,0"),
        QStringLiteral("[FILES]")};
    // After the options come the files, then the aliases, then the map ids, with a blank line
    // before each of the last two sections.
    lines += m_files;
    lines += {QString(), QStringLiteral("[ALIAS]")};
    lines += m_alias;
    lines += {QString(), QStringLiteral("[MAP]")};
    lines += m_map;
    lines.append(QString());
    return encoded(lines);
}

QByteArray ChmProject::contentsFile() const {
    QStringList lines = m_contents;
    // The first closing tag ends the list opened in the constructor.
    lines += {QStringLiteral("</UL>"), QStringLiteral("</BODY></HTML>")};
    return encoded(lines);
}

// Unlike the project and contents files, the C header is encoded as UTF-8, not in the code page.
QByteArray ChmProject::cMap() const {
    return (m_cLines.join(QLatin1String("\r\n")) + QLatin1String("\r\n")).toUtf8();
}

// Writes "unit Name;", then the collected interface and const lines, then an empty implementation
// section.
QByteArray pascalUnitFile(const QString& unitName, const QStringList& lines) {
    return (QStringLiteral("unit ") + unitName + QStringLiteral(";\r\n") + lines.join(QLatin1String("\r\n")) +
            QStringLiteral("\r\nimplementation\r\n\r\nend.\r\n"))
        .toUtf8();
}

int codePageOfLcid(int lcid) {
    // Chinese locales are matched on the full id first, because the low bits alone cannot tell
    // them apart: 0x0804 and 0x0404 both give 0x04, yet they get 936 and 950.
    switch (lcid) {
        case 0x0804:
        case 0x1004:
            return 936;
        case 0x0404:
        case 0x0c04:
        case 0x1404:
            return 950;
        default:
            break;
    }
    // Otherwise the low ten bits pick the language; for example 0x0419 & 0x3ff is 0x19, which
    // gives 1251, and any value not listed gives 1252.
    switch (lcid & 0x3ff) {
        case 0x19:  // Russian
        case 0x22:  // Ukrainian
        case 0x23:  // Belarusian
        case 0x02:  // Bulgarian
        case 0x2f:  // Macedonian
            return 1251;
        case 0x05:  // Czech
        case 0x15:  // Polish
        case 0x0e:  // Hungarian
        case 0x1b:  // Slovak
        case 0x18:  // Romanian
        case 0x24:  // Slovenian
        case 0x1a:  // Croatian
            return 1250;
        case 0x08:
            return 1253;  // Greek
        case 0x1f:
            return 1254;  // Turkish
        case 0x0d:
            return 1255;  // Hebrew
        case 0x01:        // Arabic
        case 0x29:        // Persian
            return 1256;
        case 0x25:  // Estonian
        case 0x26:  // Latvian
        case 0x27:  // Lithuanian
            return 1257;
        case 0x2a:
            return 1258;  // Vietnamese
        case 0x1e:
            return 874;  // Thai
        case 0x11:
            return 932;  // Japanese
        case 0x12:
            return 949;  // Korean
        default:
            return 1252;
    }
}

QString charsetOfCodePage(int codePage) {
    // Code pages 932, 936, 949 and 950 have names of their own; any other number n becomes
    // "windows-n", so 1251 gives "windows-1251".
    switch (codePage) {
        case 932:
            return QStringLiteral("shift_jis");
        case 936:
            return QStringLiteral("gb2312");
        case 949:
            return QStringLiteral("ks_c_5601-1987");
        case 950:
            return QStringLiteral("big5");
        default:
            return QStringLiteral("windows-%1").arg(codePage);
    }
}

QByteArray encodeForCodePage(const QString& text, int codePage) {
    // When no encoder exists for the charset, the text is returned as UTF-8 instead.
    QStringEncoder encoder(charsetOfCodePage(codePage).toLatin1().constData());
    if (!encoder.isValid())
        return text.toUtf8();
    // Characters the code page lacks become the encoder's replacement.
    return encoder.encode(text);
}

QByteArray pageInCodePage(const QByteArray& utf8Page, int codePage) {
    // A page that declares no UTF-8 charset is only re-encoded; otherwise its meta charset tag and
    // XML declaration, in these exact forms, are first renamed to the code page's charset.
    QString page = QString::fromUtf8(utf8Page);
    const QString charset = charsetOfCodePage(codePage);
    if (!page.contains(QLatin1String("<meta charset=\"utf-8\" />")) &&
        !page.contains(QLatin1String("charset=utf-8"), Qt::CaseInsensitive))
        return encodeForCodePage(page, codePage);
    page.replace(QLatin1String("<meta charset=\"utf-8\" />"), QStringLiteral("<meta charset=\"%1\" />").arg(charset));
    page.replace(QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
                 QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(charset));
    return encodeForCodePage(page, codePage);
}

QByteArray blankTopicPage() {
    // An empty page, written for folders, for failed topics and as the default topic.
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<html>\r\n<head>\r\n"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />\r\n</head>\r\n<body>\r\n</body>\r\n"
        "</html>\r\n");
}

}  // namespace kv::exchange
