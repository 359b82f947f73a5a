/*
 * Turns a folder of pages into notes for DirectoryImport. scan runs on each entry. A folder reads
 * its title and id from _folder.yml. A page takes them from Markdown front matter or from HTML
 * title and meta tags, and also lists the local files it references that will not become notes;
 * these are its attachments. body then builds the note. It loads the page into a QTextDocument,
 * rewrites the links and pictures that name imported files into node or attachment targets through
 * ImportedFiles, anchors the headings, and applies the header, footer, view and page-number keys.
 * Every local file must resolve inside the canonical root m_root.
 */
#include "exchange/PageFolderReader.h"

#include "editor/insert/InsertCommands.h"
#include "editor/layout/ViewSettings.h"
#include "editor/note/LinkTargets.h"
#include "editor/note/NoteDocument.h"
#include "editor/note/SourceLimits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <utility>
#include <vector>

namespace kv::exchange {
namespace {

// The settings file of a folder, read by scan.
const QString kFolderFile = QStringLiteral("_folder.yml");

// Plain text gives nullopt: scan records no facts for it, and body hands it to NoteFileConverter.
std::optional<editor::NoteSourceKind> richKind(const QString& path) {
    const auto kind = editor::noteSourceKindForPath(path);
    if (kind == editor::NoteSourceKind::PlainText)
        return std::nullopt;
    return kind;
}

// "key: value" lines; blank lines and "#" comments are skipped.
QMap<QString, QString> readKeyLines(const QStringList& lines) {
    // Keys are trimmed and lowercased, and a repeated key keeps its last value. Lines without a
    // colon, or with the colon first, are skipped. A value quoted at both ends with the same quote
    // loses the quotes: `Title: "My page"` gives title -> `My page`.
    QMap<QString, QString> values;
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        const qsizetype colon = trimmed.indexOf(u':');
        if (colon <= 0)
            continue;
        QString value = trimmed.mid(colon + 1).trimmed();
        if (value.size() >= 2 && (value.startsWith(u'"') || value.startsWith(u'\'')) && value.endsWith(value.at(0)))
            value = value.mid(1, value.size() - 2);
        values.insert(trimmed.left(colon).trimmed().toLower(), value);
    }
    return values;
}

Result<QByteArray> readSource(const QString& path, qsizetype limit) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return makeError(Failed, QStringLiteral("%1: %2").arg(path, file.errorString()));
    // The size is checked before anything is read, so an oversized file fails with InvalidArgument
    // without being loaded.
    if (file.size() > limit)
        return makeError(InvalidArgument, QStringLiteral("%1: the file is too large to read as a page.").arg(path));
    return file.readAll();
}

Result<QString> readPageText(const QString& path, editor::NoteSourceKind kind) {
    // Every page kind is capped at maxRichBytes and then decoded as that kind.
    auto bytes = readSource(path, editor::SourceLimits{}.maxRichBytes);
    if (!bytes)
        return bytes.error();
    return editor::decodeSourceBytes(*bytes, kind);
}

std::optional<qint64> parseId(const QString& text) {
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    // Only positive integers are ids: "0", "-3" and "12a" all give nullopt.
    if (!ok || id <= 0)
        return std::nullopt;
    return id;
}

// Link targets and picture sources written in a page, as they stand.
QStringList referencesIn(const QString& text, editor::NoteSourceKind kind) {
    // A double-quoted value is captured in group 1 and a single-quoted one in group 2; collect
    // keeps whichever group is non-empty.
    static const QRegularExpression htmlReference(QStringLiteral(R"re((?:src|href)\s*=\s*(?:"([^"]*)"|'([^']*)'))re"),
                                                  QRegularExpression::CaseInsensitiveOption);
    // [text](target "title"), ![alt](<target>) and reference definitions "[name]: target".
    static const QRegularExpression markdownInline(QStringLiteral(R"re(\]\(\s*(?:<([^>]*)>|([^)\s]+)))re"));
    // At most three leading spaces are allowed before a definition, and only whole lines are
    // matched.
    static const QRegularExpression markdownDefinition(
        QStringLiteral(R"re(^\s{0,3}\[[^\]]+\]:\s*(?:<([^>]*)>|(\S+)))re"), QRegularExpression::MultilineOption);
    QStringList found;
    const auto collect = [&](const QRegularExpression& pattern) {
        for (auto it = pattern.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            found << (match.capturedLength(1) > 0 ? match.captured(1) : match.captured(2));
        }
    };
    // HTML src and href values are collected for every kind, Markdown included. The order is HTML
    // matches first, then inline ones, then definitions.
    collect(htmlReference);
    if (kind == editor::NoteSourceKind::Markdown) {
        collect(markdownInline);
        collect(markdownDefinition);
    }
    return found;
}

// Whether a reference names a place of its own kind rather than a file: an address with a
// scheme ("https:", "mailto:"; a drive letter is no scheme) or an anchor of the same page.
bool isAddress(const QString& reference) {
    if (reference.isEmpty() || reference.startsWith(u'#'))
        return true;
    // The scheme needs at least two characters before the colon, so "C:\x" is treated as a path
    // while "ab:x" counts as an address.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(reference).hasMatch();
}

// Empty text gives an empty document. The document is first prepared with the note's layout. Text
// that Qt::mightBeRichText takes for HTML is loaded as HTML, and anything else is loaded as plain
// text.
QString storedHtmlOfText(const QString& text, const editor::PageLayout& layout) {
    if (text.isEmpty())
        return QString();
    QTextDocument doc;
    editor::loadHtmlInto(doc, QString(), layout);
    if (Qt::mightBeRichText(text))
        doc.setHtml(text);
    else
        doc.setPlainText(text);
    return editor::storedHtmlOf(doc);
}

bool isYes(const QString& value) {
    // Matching ignores case, and any value outside yes, true, on and 1 means false.
    const QString v = value.toLower();
    return v == QLatin1String("yes") || v == QLatin1String("true") || v == QLatin1String("on") ||
           v == QLatin1String("1");
}

// Gives every heading an anchor named after its text, unless the page already has that name.
void anchorHeadings(QTextDocument& doc) {
    // Existing anchor names are seeded first, so a new name never clashes with them. Two headings
    // "Intro" become "intro" and "intro-1".
    QSet<QString> names;
    for (const QString& name : editor::AnchorNames(doc))
        names.insert(name);
    std::vector<std::pair<int, QString>> places;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() <= 0)
            continue;
        const QString base = headingSlug(block.text());
        // A heading with no letter, digit, "-", "_" or space gets no anchor.
        if (base.isEmpty())
            continue;
        QString name = base;
        for (int k = 1; names.contains(name); ++k)
            name = base + u'-' + QString::number(k);
        names.insert(name);
        places.emplace_back(block.position(), name);
    }
    // From the end, so that the earlier positions stay right.
    for (auto it = places.rbegin(); it != places.rend(); ++it) {
        QTextCursor cursor(&doc);
        cursor.setPosition(it->first);
        editor::InsertAnchor(cursor, it->second);
    }
}

}  // namespace

// body is set to the whole text first, so when there is no complete front-matter block it comes
// back unchanged and the map is empty. For "---\ntitle: A\n---\nText" the result is {title: A}
// with body "Text".
QMap<QString, QString> splitFrontMatter(const QString& text, QString* body) {
    if (body)
        *body = text;
    static const QRegularExpression opening(QStringLiteral("^\\x{FEFF}?---[ \\t]*\\r?\\n"));
    const QRegularExpressionMatch open = opening.match(text);
    if (!open.hasMatch())
        return {};
    static const QRegularExpression closing(QStringLiteral("^(?:---|\\.\\.\\.)[ \\t]*\\r?$"),
                                            QRegularExpression::MultilineOption);
    // The closing line is searched for only after the opening one and must start a line; a missing
    // close means there is no front matter.
    const QRegularExpressionMatch close = closing.match(text, open.capturedEnd());
    if (!close.hasMatch())
        return {};
    const QString block = text.mid(open.capturedEnd(), close.capturedStart() - open.capturedEnd());
    if (body) {
        qsizetype rest = close.capturedEnd();
        // The line break after the closing marker is dropped, so the body starts on the following
        // line.
        if (rest < text.size() && text.at(rest) == u'\r')
            ++rest;
        if (rest < text.size() && text.at(rest) == u'\n')
            ++rest;
        *body = text.mid(rest);
    }
    // A "\r" left at the end of a split line is removed by the trimming in readKeyLines.
    return readKeyLines(block.split(u'\n'));
}

// Lowercases the trimmed heading, keeps letters, digits, "-" and "_", turns each space into "-"
// and drops everything else: "Hello, World!" gives "hello-world".
QString headingSlug(const QString& heading) {
    QString slug;
    for (const QChar c : heading.trimmed().toLower()) {
        if (c.isLetterOrNumber() || c == u'-' || c == u'_')
            slug += c;
        else if (c.isSpace())
            slug += u'-';
    }
    return slug;
}

// canonicalFilePath is empty for a root that does not exist, and localFile then rejects every
// reference.
PageFolderReader::PageFolderReader(const QString& root, editor::NewNoteSettings newNote)
    : m_root(QFileInfo(root).canonicalFilePath()), m_newNote(std::move(newNote)) {}

// Drops the "#" and "?" parts, resolves the rest against the page's folder, and tries the
// percent-decoded name when the raw one does not exist: "img/a%20b.png#x" is tried as
// "img/a%20b.png", then as "img/a b.png". The result must be a regular file inside the root.
QString PageFolderReader::localFile(const QString& pagePath, const QString& reference) const {
    if (isAddress(reference) || m_root.isEmpty())
        return QString();
    QString path = reference.section(u'#', 0, 0).section(u'?', 0, 0);
    if (path.isEmpty())
        return QString();
    const QDir pageDir = QFileInfo(pagePath).absoluteDir();
    QFileInfo file(pageDir.absoluteFilePath(path));
    if (!file.exists())
        file = QFileInfo(pageDir.absoluteFilePath(QUrl::fromPercentEncoding(path.toUtf8())));
    if (!file.isFile())
        return QString();
    // Inside the imported folder only, also after symbolic links are followed.
    const QString canonical = file.canonicalFilePath();
    // The added "/" keeps a sibling such as "/data/pages2" from passing for the root
    // "/data/pages".
    if (!canonical.startsWith(m_root + u'/'))
        return QString();
    return QDir::cleanPath(file.absoluteFilePath());
}

bool PageFolderReader::becomesNote(const QString& file) const {
    if (!DirectoryImport::isNoteFile(QFileInfo(file)))
        return false;
    // A page among the files of the pages ("_pictures/notes.txt") or a hidden one is no note.
    const QString inside = QDir(m_root).relativeFilePath(QFileInfo(file).canonicalFilePath());
    // Every part but the last is a folder. Any part beginning with "." excludes the file, and so
    // does a folder part beginning with "_".
    const QStringList parts = inside.split(u'/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const bool folder = i + 1 < parts.size();
        if (parts[i].startsWith(u'.') || (folder && parts[i].startsWith(u'_')))
            return false;
    }
    return true;
}

Result<ImportFacts> PageFolderReader::scan(const QFileInfo& entry) const {
    ImportFacts facts;
    QMap<QString, QString> values;
    // A folder whose name starts with "_" is skipped. A folder without _folder.yml gets empty
    // facts. The settings file is capped at 64 KiB.
    if (entry.isDir()) {
        if (entry.fileName().startsWith(u'_')) {
            facts.skip = true;
            return facts;
        }
        const QString folderFile = entry.absoluteFilePath() + u'/' + kFolderFile;
        if (!QFileInfo(folderFile).isFile())
            return facts;
        auto bytes = readSource(folderFile, 64 * 1024);
        if (!bytes)
            return bytes.error();
        values = readKeyLines(QString::fromUtf8(*bytes).split(u'\n'));
    } else {
        const auto kind = richKind(entry.absoluteFilePath());
        // Non-rich files get empty facts: no title, no id, no attachments.
        if (!kind)
            return facts;
        auto text = readPageText(entry.absoluteFilePath(), *kind);
        if (!text)
            return text.error();
        QString body = *text;
        if (*kind == editor::NoteSourceKind::Markdown) {
            values = splitFrontMatter(*text, &body);
        } else {
            // Only the first <title> is used, and its text is whitespace-simplified.
            static const QRegularExpression title(QStringLiteral("<title[^>]*>([^<]*)</title>"),
                                                  QRegularExpression::CaseInsensitiveOption);
            if (const QRegularExpressionMatch match = title.match(body); match.hasMatch())
                values.insert(QStringLiteral("title"), match.captured(1).simplified());
            // <meta name="id" content="2">: the same keys as the front matter of Markdown.
            static const QRegularExpression meta(
                QStringLiteral(R"re(<meta\s+name\s*=\s*"([^"]+)"\s+content\s*=\s*"([^"]*)")re"),
                QRegularExpression::CaseInsensitiveOption);
            // The name must come before the content, both in double quotes. A later key overwrites
            // an earlier one, and a meta "title" replaces the <title> text.
            for (auto it = meta.globalMatch(body); it.hasNext();) {
                const QRegularExpressionMatch match = it.next();
                values.insert(match.captured(1).toLower(), match.captured(2));
            }
        }
        QSet<QString> seen;
        // References are read from the body after the front matter is removed. Files that become
        // notes are left out, and a file reached through several references is listed once, where
        // it first appears.
        for (const QString& reference : referencesIn(body, *kind)) {
            const QString file = localFile(entry.absoluteFilePath(), reference);
            if (file.isEmpty() || becomesNote(file) || seen.contains(file))
                continue;
            seen.insert(file);
            facts.attachments << file;
        }
    }
    facts.title = values.value(QStringLiteral("title"));
    // An id key that is not a positive integer fails the scan, while a missing id leaves facts.id
    // unset.
    if (values.contains(QStringLiteral("id"))) {
        facts.id = parseId(values.value(QStringLiteral("id")));
        if (!facts.id)
            return makeError(InvalidArgument, QStringLiteral("%1: the id '%2' is not a node ID.")
                                                  .arg(entry.absoluteFilePath(), values.value(QStringLiteral("id"))));
    }
    return facts;
}

Result<std::optional<QByteArray>> PageFolderReader::body(const QString& filePath, qint64 nodeId,
                                                         const ImportedFiles& files) const {
    const auto kind = richKind(filePath);
    if (!kind)
        return editor::NoteFileConverter(m_newNote).blobFromFile(filePath);
    auto text = readPageText(filePath, *kind);
    if (!text)
        return text.error();
    QString content = *text;
    QMap<QString, QString> values;
    if (*kind == editor::NoteSourceKind::Markdown)
        values = splitFrontMatter(*text, &content);
    // The error code from the shape check is kept, and its message is prefixed with the file path.
    if (Status shape = editor::checkSourceShape(content, *kind); !shape)
        return makeError(shape.error().code, QStringLiteral("%1: %2").arg(filePath, shape.error().message));

    editor::NoteDocument note = editor::newNoteDocument(m_newNote);
    QTextDocument doc;
    editor::loadHtmlInto(doc, QString(), note.layout);
    if (*kind == editor::NoteSourceKind::Markdown)
        doc.setMarkdown(content);
    else
        doc.setHtml(content);

    // Links and pictures that name imported files, gathered first: changing a format while the
    // fragments are walked would move them.
    const auto target = [&](const QString& reference) -> QString {
        const QString file = localFile(filePath, reference);
        if (file.isEmpty())
            return QString();
        if (const auto node = files.nodeOf(file)) {
            const qsizetype hash = reference.indexOf(u'#');
            return editor::nodeLinkTarget(*node, hash < 0 ? QString() : reference.mid(hash + 1));
        }
        return files.attachmentOf(nodeId, file);
    };
    struct Change {
        int position = 0, length = 0;
        QTextCharFormat format;
    };
    std::vector<Change> changes;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            bool changed = false;
            if (format.isImageFormat()) {
                QTextImageFormat image = format.toImageFormat();
                if (const QString name = target(image.name()); !name.isEmpty()) {
                    image.setName(name);
                    format = image;
                    changed = true;
                }
            }
            // Links with an empty href are left alone; a fragment that is both a picture and a
            // link can have both rewritten in one change.
            if (format.isAnchor() && !format.anchorHref().isEmpty()) {
                if (const QString link = target(format.anchorHref()); !link.isEmpty()) {
                    format.setAnchorHref(link);
                    changed = true;
                }
            }
            if (changed)
                changes.push_back({fragment.position(), fragment.length(), format});
        }
    }
    for (const Change& change : changes) {
        QTextCursor cursor(&doc);
        cursor.setPosition(change.position);
        cursor.setPosition(change.position + change.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(change.format);
    }
    // Anchors are inserted only after the format changes, because inserting them moves positions
    // that the changes recorded.
    anchorHeadings(doc);
    note.bodyHtml = editor::storedHtmlOf(doc);

    // Header and footer can only come from Markdown front matter; for HTML pages the values are
    // empty, so both stay empty.
    note.headerHtml = storedHtmlOfText(values.value(QStringLiteral("header")), note.layout);
    note.footerHtml = storedHtmlOfText(values.value(QStringLiteral("footer")), note.layout);
    // The view key ignores case, and any other value keeps the new note's default view.
    const QString view = values.value(QStringLiteral("view")).toLower();
    if (view == QLatin1String("pages"))
        editor::WriteViewMode(note, editor::ViewMode::Pages);
    else if (view == QLatin1String("web"))
        editor::WriteViewMode(note, editor::ViewMode::Web);
    else if (view == QLatin1String("normal"))
        editor::WriteViewMode(note, editor::ViewMode::Normal);
    // Only visibility is taken from the key; the note's other page-number settings are read back
    // and kept.
    if (values.contains(QStringLiteral("page-numbers"))) {
        editor::PageNumbers numbers = editor::ReadPageNumbers(note);
        numbers.visible = isYes(values.value(QStringLiteral("page-numbers")));
        editor::WritePageNumbers(note, numbers);
    }
    return std::optional<QByteArray>(editor::SaveNoteDocument(note));
}

// Both callbacks capture this, so the reader must outlive the import's use of them.
void PageFolderReader::attachTo(DirectoryImport& import) const {
    import.setScanner([this](const QFileInfo& entry) { return scan(entry);
});
    import.setBodyMaker([this](const QString& filePath, qint64 nodeId, const ImportedFiles& files) {
        return body(filePath, nodeId, files);
    }  // namespace kv::exchange
);
}

}  // namespace kv::exchange
