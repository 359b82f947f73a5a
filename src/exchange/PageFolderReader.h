#pragma once
// Reads a folder of Markdown, HTML and text pages into notes, for the folder import: what each
// page asks for before its note is made (front matter), and its body with the links between the
// pages turned into links between the notes.
//
// A Markdown page may begin with front matter, "key: value" lines between two "---" lines:
//   title: Shown in the tree      id: 146 (kept only by an import that keeps IDs)
//   header: text or HTML          footer: text or HTML
//   view: normal|web|pages        page-numbers: yes|no
// An HTML page is titled by its <title> and takes the same keys from <meta name="id" content="2">. A folder takes
// "title" and "id" from a file "_folder.yml" inside it with the same lines. A folder whose name begins with "_" holds
// pictures and files for the pages and makes no node.
//
// In the body, a relative link to another imported page becomes "Node:\<id>" (its "#anchor" kept
// as the note's anchor), a relative link to any other file inside the folder and every local
// picture become attachments of the note ("Attach:\<id><ext>"). Headings get anchors named as
// the usual Markdown slugs ("Page view" -> "page-view"), so "page.md#page-view" finds them.
// Nothing outside the imported folder is ever read.

#include "common/Result.h"
#include "editor/note/NoteBody.h"
#include "tree/DirectoryImport.h"

#include <QMap>
#include <QString>

namespace kv::exchange {

// The front matter of a page: its keys in lower case with their values; empty without one.
// `body` receives the text after it.
QMap<QString, QString> splitFrontMatter(const QString& text, QString* body = nullptr);

// The anchor name a heading gets: lower case, blanks as "-", other punctuation dropped.
QString headingSlug(const QString& heading);

class PageFolderReader {
public:
    // `root` is the folder being imported; nothing outside it is attached.
    PageFolderReader(const QString& root, editor::NewNoteSettings newNote);

    // For DirectoryImport::setScanner: title and ID asked for, files to attach.
    Result<ImportFacts> scan(const QFileInfo& entry) const;
    // For DirectoryImport::setBodyMaker; thread-safe.
    Result<std::optional<QByteArray>> body(const QString& filePath, qint64 nodeId, const ImportedFiles& files) const;

    // Sets both on `import`; the reader must outlive the run.
    void attachTo(DirectoryImport& import) const;

private:
    // The file a relative reference from the page at `pagePath` names, when it is a file inside
    // the root; empty otherwise (addresses, anchors, missing files, anything outside).
    QString localFile(const QString& pagePath, const QString& reference) const;
    // Whether the import makes a note of the file inside the root (else it may be attached).
    bool becomesNote(const QString& file) const;

    QString m_root;  // canonical
    editor::NewNoteSettings m_newNote;
};

}  // namespace kv::exchange
