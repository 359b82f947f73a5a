/*
 * Builds the fixed files of an exported site as UTF-8 byte arrays: the frameset index page, the
 * blank main page and the menu page, whose body is a script that fills a dTree from d.add(...)
 * lines. Every page passes through crLfLines, so each line, the last included, ends with CR LF.
 * User text reaches the index page through htmlEscaped and reaches the menu script through
 * scriptString. The three menu-line builders make the lines that siteMenuPage places between the
 * tree's root entry and document.write(d).
 */
#include "exchange/HtmlSiteTemplates.h"

#include "exchange/NoteHtml.h"

namespace kv::exchange {
namespace {

// Joins with CR LF and appends one more, so {"a","b"} gives "a\r\nb\r\n"; an empty list gives just
// "\r\n".
QByteArray crLfLines(const QStringList& lines) {
    return (lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n")).toUtf8();
}

// Shared by the main and menu pages; the index page has a frameset doctype of its own and no XML
// line.
const QString kXmlLine = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
const QString kDoctype11 = QStringLiteral(
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" \"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">");
const QString kHtmlTag = QStringLiteral("<html xmlns=\"http://www.w3.org/1999/xhtml\">");
const QString kMeta = QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />");

}  // namespace

QByteArray siteIndexPage(const QString& title, const QString& filesUrl) {
    // Escaped once for both frame src attributes: the menu frame loads <files>/menu.html and the
    // frame named "main" loads <files>/main.html, so these names must match the files the export
    // writes.
    const QString files = htmlEscaped(filesUrl);
    return crLfLines({
        QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Frameset//EN\" "
                       "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-frameset.dtd\">"),
        kHtmlTag,
        QStringLiteral("<head>"),
        kMeta,
        QStringLiteral("<title>") + htmlEscaped(title) + QStringLiteral("</title>"),
        QStringLiteral("</head>"),
        QStringLiteral("<frameset cols=\"200,*\">"),
        QStringLiteral("  <frame name=\"menu\" scrolling=\"auto\" src=\"") + files + QStringLiteral("/menu.html\" />"),
        QStringLiteral("  <frame name=\"main\" scrolling=\"auto\" src=\"") + files + QStringLiteral("/main.html\" />"),
        QStringLiteral("  <noframes>"),
        QStringLiteral("    <body>"),
        QStringLiteral("      <p>This page uses frames.</p>"),
        QStringLiteral("    </body>"),
        QStringLiteral("  </noframes>"),
        QStringLiteral("</frameset>"),
        QStringLiteral("</html>"),
    });
}

// What the "main" frame shows before any menu entry is clicked; its body is one paragraph holding
// a space.
QByteArray siteMainPage() {
    return crLfLines({kXmlLine, kDoctype11, kHtmlTag, QStringLiteral("<head>"), QStringLiteral("<title>-</title>"),
                      kMeta, QStringLiteral("</head>"), QStringLiteral("<body>"), QStringLiteral("<p> </p>"),
                      QStringLiteral("</body>"), QStringLiteral("</html>")});
}

// `menuLines` go in verbatim after the root entry, so each must be a whole script statement such
// as the builders below produce; the root's id is 0, which is why topNoteMenuLine gives its
// entries parent 0.
QByteArray siteMenuPage(const QString& title, const QStringList& menuLines) {
    QStringList lines = {kXmlLine,
                         kDoctype11,
                         kHtmlTag,
                         QStringLiteral("<head>"),
                         QStringLiteral("<title>Menu</title>"),
                         kMeta,
                         QStringLiteral("<style type=\"text/css\">")};
    // Style rules for the .dtree container and its links; a.nodeSel gives the selected entry its
    // background, which is in use because the config below turns selection on.
    lines += QStringList{
        QStringLiteral(".dtree {"),
        QStringLiteral("\tfont-family: Verdana, Geneva, Arial, Helvetica, sans-serif;"),
        QStringLiteral("\tfont-size: 11px;"),
        QStringLiteral("\tcolor: #666;"),
        QStringLiteral("\twhite-space: nowrap;"),
        QStringLiteral("}"),
        QStringLiteral(".dtree img {"),
        QStringLiteral("\tborder: 0px;"),
        QStringLiteral("\tvertical-align: middle;"),
        QStringLiteral("}"),
        QStringLiteral(".dtree a {"),
        QStringLiteral("\tcolor: #333;"),
        QStringLiteral("\ttext-decoration: none;"),
        QStringLiteral("}"),
        QStringLiteral(".dtree a.node, .dtree a.nodeSel {"),
        QStringLiteral("\twhite-space: nowrap;"),
        QStringLiteral("\tpadding: 1px 2px 1px 2px;"),
        QStringLiteral("}"),
        QStringLiteral(".dtree a.node:hover, .dtree a.nodeSel:hover {"),
        QStringLiteral("\tcolor: #333;"),
        QStringLiteral("\ttext-decoration: underline;"),
        QStringLiteral("}"),
        QStringLiteral(".dtree a.nodeSel {"),
        QStringLiteral("\tbackground-color: #c0d2ec;"),
        QStringLiteral("}"),
        QStringLiteral(".dtree .clip {"),
        QStringLiteral("\toverflow: hidden;"),
        QStringLiteral("}"),
        QStringLiteral("body {"),
        QStringLiteral(" margin: 10px 0px 0px 10px;"),
        QStringLiteral("}"),
    };
    // d.config.target names the frame "main" of the index page, so a clicked entry opens there;
    // the root entry has id 0 and parent -1, and the title goes through scriptString because it is
    // user text inside a script.
    lines += QStringList{
        QStringLiteral("</style>"),
        QStringLiteral("<script type=\"text/javascript\" src=\"dtree.js\"></script>"),
        QStringLiteral("</head>"),
        QStringLiteral("<body>"),
        QStringLiteral("<div class=\"dtree\">"),
        QStringLiteral("<script type=\"text/javascript\">"),
        QStringLiteral("<!--"),
        QStringLiteral("d = new dTree(\"d\");"),
        QStringLiteral("d.config.target = \"main\";"),
        QStringLiteral("d.config.folderLinks = 0;"),
        QStringLiteral("d.config.useSelection = 1;"),
        QStringLiteral("d.config.useCookies = 1;"),
        QStringLiteral("d.config.useLines = 1;"),
        QStringLiteral("d.config.useIcons = 1;"),
        QStringLiteral("d.config.useStatusText = 0;"),
        QStringLiteral("d.config.closeSameLevel = 0;"),
        QStringLiteral("d.config.inOrder = 1;"),
        QStringLiteral("d.add(0,-1,") + scriptString(title) +
            QStringLiteral(",\"\",\"\",\"\",\"tree/base.gif\",\"tree/base.gif\");"),
    };
    lines += menuLines;
    // Comes after every d.add line, so the tree written into the page holds all entries.
    lines += QStringList{QStringLiteral("document.write(d);"),
                         QStringLiteral("//-->"),
                         QStringLiteral("</script>"),
                         QStringLiteral("</div>"),
                         QStringLiteral("</body>"),
                         QStringLiteral("</html>")};
    return crLfLines(lines);
}

QString scriptString(const QString& text) {
    QString out;
    // Exact when nothing needs escaping: "ab" becomes "\"ab\"", four characters.
    out.reserve(text.size() + 2);
    out += u'"';
    for (const QChar c : text) {
        switch (c.unicode()) {
            case u'"':
                out += QLatin1String("\\\"");
                break;
            case u'\'':
                out += QLatin1String("\\'");
                break;
            case u'\\':
                out += QLatin1String("\\\\");
                break;
            // Hex escapes keep "<", ">" and "&" out of the script text, so a name such as
            // "a</script>" becomes "a\x3C/script\x3E" and cannot close the script element.
            case u'<':
                out += QLatin1String("\\x3C");
                break;
            case u'>':
                out += QLatin1String("\\x3E");
                break;
            case u'&':
                out += QLatin1String("\\x26");
                break;
            case u'\n':
                out += QLatin1String("\\n");
                break;
            case u'\r':
                out += QLatin1String("\\r");
                break;
            // U+2028 and U+2029 count as line terminators in older JavaScript string literals, so
            // they are written as escapes.
            case 0x2028:
                out += QLatin1String("\\u2028");
                break;
            case 0x2029:
                out += QLatin1String("\\u2029");
                break;
            default:
                // Other control characters become \x with two lowercase hex digits: a tab (0x09)
                // gives "\x09", 0x1B gives "\x1b".
                if (c.unicode() < 0x20)
                    out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
                else
                    out += c;
        }
    }
    out += u'"';
    return out;
}

// Both %1 take the id, so id 42 named Tom gives d.add(42,0,"Tom","42.html","","","tree/page.gif");
// the page name matches the <id>.html each note is written to.
QString topNoteMenuLine(qint64 id, const QString& name) {
    return QStringLiteral("d.add(%1,0,%2,\"%1.html\",\"\",\"\",\"tree/page.gif\");").arg(id).arg(scriptString(name));
}

// A folder gets an empty link and the folder icon: id 7 named Docs under 3 gives
// d.add(7,3,"Docs","","","","tree/folder.gif"); a folder at the top passes parent 0.
QString folderMenuLine(qint64 id, qint64 parent, const QString& name) {
    return QStringLiteral("d.add(%1,%2,%3,\"\",\"\",\"\",\"tree/folder.gif\");")
        .arg(id)
        .arg(parent)
        .arg(scriptString(name));
}

// Gives only id, parent, name and page, leaving out the icon arguments that topNoteMenuLine sets:
// id 9 under 7 gives d.add(9,7,"x","9.html");.
QString childNoteMenuLine(qint64 id, qint64 parent, const QString& name) {
    return QStringLiteral("d.add(%1,%2,%3,\"%1.html\");").arg(id).arg(parent).arg(scriptString(name));
}

}  // namespace kv::exchange
