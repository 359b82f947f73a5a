#pragma once
// What links and pictures of a note become in an exported page: notes are "<id>.html" with their
// anchor, attachments a file in the export's attachment folder (the caller writes the ones a page
// names), pictures read from files copies in its picture folder. Web addresses, mail and anchors
// stay; script addresses lose their link.

#include "common/Result.h"
#include "exchange/NoteHtml.h"

#include <QList>

#include <atomic>

namespace kv {
class KnowledgeBase;
}

namespace kv::exchange {

// An attachment an exported page refers to: its ATTACH id and the extension it is written with.
struct AttachmentRef {
    qint64 id = 0;
    QString extension;
    QString fileName() const { return QString::number(id) + extension; }
    bool operator==(const AttachmentRef&) const = default;
};

struct ExportFolders {
    QString attachmentUrl;                       // prefix of attachment files in links: "attachments/", "Book.files/"
    QString picturesDir;                         // where pictures read from files are copied; empty: they stay as named
    QString picturesUrl;                         // prefix of those copies in the page
    QString picturePrefix;                       // file-name stem of the copies: "image", "img"
    std::atomic<int>* pictureCounter = nullptr;  // numbers the copies; shared by parallel writers
};

// Hooks for one page; every attachment the page names is added to `referenced` (which must
// outlive the hooks).
NoteHtmlHooks exportHooks(const ExportFolders& folders, QList<AttachmentRef>& referenced);

// The href of a node link in an exported page: "12.html", "12.html#part2"; nullopt without a
// valid id.
std::optional<QString> exportedNodeHref(const QString& target);

// Writes a whole file of an export: all of it or, on failure, nothing (an older file stays).
Status writeExportFile(const QString& path, const QByteArray& bytes);

// Writes the attachments `refs` into `folder` (created when needed) unless a file of that name is
// there; attachments that are gone are skipped. Answers how many were written.
Result<int> writeAttachmentFiles(KnowledgeBase& kb, const QList<AttachmentRef>& refs, const QString& folder);

}  // namespace kv::exchange
