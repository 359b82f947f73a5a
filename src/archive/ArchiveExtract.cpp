/*
 * Extracts the selected entries of an ArchiveSource to a folder, or a single entry to one file.
 * run reads the entry list and checks the total size against free space and an expansion ratio. In
 * folder mode it then makes the target folder, takes its canonical path as the root and creates
 * the selected folders. Next it streams each selected file through the source's ReadChunk into a
 * QSaveFile. Symlinks are collected along the way and created only after all files. A refusal is
 * recorded and the walk goes on; running over the byte budget, cancelling or a failing walk ends
 * it. The report lists written paths and refused entries.
 */
#include "archive/ArchiveExtract.h"

#include "archive/ArchivePaths.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>

namespace kv {
namespace {

// Read buffer size per call of ReadChunk: 64 KiB.
constexpr qint64 kChunk = 64 * 1024;
// Upper bound on link target bytes read from the entry's data when the header carries no target.
constexpr qint64 kLinkTargetLimit = 4096;

// The free space of the file system that holds path, asked of its nearest existing folder
// (the target folder may be made by the extraction); unlimited when the system cannot tell.
qint64 freeSpaceAt(QString path) {
    QFileInfo info(path);
    // Climbs to parents until one exists or the path stops shrinking: "/data/new/sub" that does
    // not exist yet is asked as "/data/new", then "/data".
    while (!info.exists() && !info.absolutePath().isEmpty() && info.absoluteFilePath() != info.absolutePath())
        info = QFileInfo(info.absolutePath());
    const QStorageInfo storage(info.absoluteFilePath());
    return storage.isValid() && storage.bytesAvailable() >= 0 ? storage.bytesAvailable()
                                                              : std::numeric_limits<qint64>::max();
}

// A symlink held back until makeLinks: the entry name for the report, its path under the root, and
// the target text.
struct PendingLink {
    QString entry;
    QString path;
    QString target;
};

class Extraction {
public:
    Extraction(ArchiveSource& source, const ExtractRequest& request) : m_source(source), m_request(request) {}

    Result<ExtractReport> run();

private:
    Status checkSizes(const QList<ArchiveEntry>& all);
    std::optional<QString> targetPath(const ArchiveEntry& entry);
    // The "/" after the root keeps a sibling such as "/out2" from passing for root "/out".
    bool insideRoot(const QString& canonical) const {
        return canonical == m_root || canonical.startsWith(m_root + u'/');
    }
    Status writeFile(const ArchiveEntry& entry, const ArchiveSource::ReadChunk& read);
    void makeFolders(const QList<ArchiveEntry>& all);
    void makeLinks();
    void refuse(const ArchiveEntry& entry, RefusalReason reason, const QString& detail = {}) {
        m_report.refused << ExtractRefusal{entry.name, reason, detail};
    }

    ArchiveSource& m_source;
    const ExtractRequest& m_request;
    ExtractReport m_report;
    QString m_root;
    // Set by checkSizes; m_written counts bytes of all files together against it.
    qint64 m_budget = 0;
    qint64 m_written = 0;
    QList<PendingLink> m_links;
};

Status Extraction::checkSizes(const QList<ArchiveEntry>& all) {
    qint64 unpacked = 0;
    qint64 packed = 0;
    bool packedKnown = true;
    for (const ArchiveEntry& entry : all) {
        // Only selected non-folder entries count, and negative sizes count as 0.
        if (entry.folder || !isSelected(entry.name, m_request.selected))
            continue;
        unpacked += std::max<qint64>(entry.size, 0);
        packedKnown = packedKnown && entry.packedSize >= 0;
        packed += std::max<qint64>(entry.packedSize, 0);
    }
    const QString where =
        m_request.targetFile.isEmpty() ? m_request.targetFolder : QFileInfo(m_request.targetFile).absolutePath();
    // A free space given in the request is used instead of asking the file system.
    const qint64 free = m_request.freeSpace ? *m_request.freeSpace : freeSpaceAt(where);
    // If any packed size is unknown, the whole archive size is the base; at least 1, so the ratio
    // division below never divides by zero.
    const qint64 base = std::max<qint64>(packedKnown ? packed : m_source.archiveSize(), 1);
    if (unpacked > free) {
        return makeError(DiskFull, QStringLiteral("The archive needs %1 bytes, %2 are free").arg(unpacked).arg(free))
            .withPath(where);
    }
    // Totals up to kRatioFreeBytes are never judged by ratio; the division is integral, so base
    // 1000 and unpacked 50,500 give 50.
    if (unpacked > kRatioFreeBytes && unpacked / base > kMaxExpansionRatio) {
        return makeError(TooLarge, QStringLiteral("The archive would expand %1 bytes to %2").arg(base).arg(unpacked))
            .withPath(where);
    }
    // The sizes in the headers may lie: what is written is held to the same bounds.
    m_budget = std::min(free, std::max(kRatioFreeBytes, base * kMaxExpansionRatio));
    return {};
}

std::optional<QString> Extraction::targetPath(const ArchiveEntry& entry) {
    // The viewer's current folder is stripped, so "docs/a/b.txt" with folder "docs/" lands at
    // root/a/b.txt.
    const QString name = entry.name.startsWith(m_request.folder) ? entry.name.mid(m_request.folder.size()) : entry.name;
    // The full name is checked too: a ".." above the current folder is as hostile.
    const std::optional<QString> relative = safeRelativePath(name);
    if (!relative || !safeRelativePath(entry.name))
        return std::nullopt;
    return m_root + u'/' + *relative;
}

void Extraction::makeFolders(const QList<ArchiveEntry>& all) {
    for (const ArchiveEntry& entry : all) {
        if (!entry.folder || !isSelected(entry.name, m_request.selected))
            continue;
        const std::optional<QString> path = targetPath(entry);
        if (!path) {
            refuse(entry, RefusalReason::UnsafeName);
            continue;
        }
        // A folder that cannot be made is refused, and the other entries go on.
        if (!QDir().mkpath(*path))
            refuse(entry, RefusalReason::NotWritten, *path);
    }
}

Status Extraction::writeFile(const ArchiveEntry& entry, const ArchiveSource::ReadChunk& read) {
    QString path;
    // With a target file, the entry goes straight to that path without the name, link, parent or
    // overwrite checks below.
    if (!m_request.targetFile.isEmpty()) {
        path = m_request.targetFile;
    } else {
        const std::optional<QString> safe = targetPath(entry);
        if (!safe) {
            refuse(entry, RefusalReason::UnsafeName);
            return {};
        }
        path = *safe;
        if (entry.hardlink) {
            refuse(entry, RefusalReason::HardLink);
            return {};
        }
        if (entry.symlink) {
            QString target = entry.linkTarget;
            if (target.isEmpty()) {
                // Without a header target, the link's data is read as its target; a failed read
                // (negative) gives an empty target.
                QByteArray bytes(kLinkTargetLimit, '\0');
                const qint64 got = read(bytes.data(), bytes.size());
                target = QString::fromUtf8(bytes.left(std::max<qint64>(got, 0)));
            }
            // The link's position relative to the root is passed along with the target to decide
            // whether it stays inside.
            if (!linkStaysInside(path.mid(m_root.size() + 1), target))
                refuse(entry, RefusalReason::LinkOutside, target);
            else
                m_links << PendingLink{entry.name, path, target};
            return {};
        }
        const QFileInfo info(path);
        // The canonical parent resolves existing links in the folders, so a parent that leads out
        // of the root refuses the file.
        if (!QDir().mkpath(info.absolutePath()) || !insideRoot(QFileInfo(info.absolutePath()).canonicalFilePath())) {
            refuse(entry, RefusalReason::NotWritten, path);
            return {};
        }
        // An existing link or folder at the path is refused rather than written through or
        // replaced.
        if (info.isSymLink() || info.isDir()) {
            refuse(entry, RefusalReason::NotWritten, path);
            return {};
        }
        if (info.exists()) {
            // With no askOverwrite callback, existing files are kept. Cancel ends the walk, and
            // the cancelled flag keeps run from recording a failure.
            const OverwriteAnswer answer = m_request.askOverwrite ? m_request.askOverwrite(path) : OverwriteAnswer::No;
            if (answer == OverwriteAnswer::Cancel) {
                m_report.cancelled = true;
                return makeError(Cancelled, QStringLiteral("Extraction cancelled"));
            }
            if (answer == OverwriteAnswer::No)
                return {};
        }
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so
    // cancelWriting leaves no partial file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        refuse(entry, RefusalReason::NotWritten, file.errorString());
        return {};
    }
    QByteArray buffer(kChunk, '\0');
    for (;;) {
        const qint64 got = read(buffer.data(), buffer.size());
        // A read error refuses only this entry; the walk continues.
        if (got < 0) {
            file.cancelWriting();
            refuse(entry, RefusalReason::Unreadable);
            return {};
        }
        if (got == 0)
            break;
        // Bytes are counted before they are written, so the write that would cross the budget
        // never happens, and the whole extraction stops.
        m_written += got;
        if (m_written > m_budget) {
            file.cancelWriting();
            return makeError(TooLarge, QStringLiteral("The archive expands beyond %1 bytes").arg(m_budget))
                .withPath(path);
        }
        if (file.write(buffer.constData(), got) != got) {
            file.cancelWriting();
            refuse(entry, RefusalReason::NotWritten, file.errorString());
            return {};
        }
    }
    if (!file.commit()) {
        refuse(entry, RefusalReason::NotWritten, file.errorString());
        return {};
    }
    m_report.written << path;
    return {};
}

void Extraction::makeLinks() {
    // Links are made after every file, so that no file is written through one of them; a link
    // that reaches out through another link is taken away again.
    QList<PendingLink> made;
    for (const PendingLink& link : m_links) {
        std::error_code failed;
        // The error_code overload reports failure in `failed` instead of throwing.
        std::filesystem::create_symlink(link.target.toStdString(), link.path.toStdString(), failed);
        if (failed)
            m_report.refused << ExtractRefusal{link.entry, RefusalReason::NotWritten,
                                               QString::fromStdString(failed.message())};
        else
            made << link;
    }
    for (const PendingLink& link : made) {
        // The canonical path follows the whole chain of links. A link whose target does not
        // resolve gives an empty path and is kept.
        const QString canonical = QFileInfo(link.path).canonicalFilePath();
        if (!canonical.isEmpty() && !insideRoot(canonical)) {
            QFile::remove(link.path);
            m_report.refused << ExtractRefusal{link.entry, RefusalReason::LinkOutside, link.target};
        } else {
            m_report.written << link.path;
        }
    }
}

Result<ExtractReport> Extraction::run() {
    Result<QList<ArchiveEntry>> all = m_source.entries();
    if (!all)
        return all.error();
    KV_TRY(checkSizes(*all));
    if (m_request.targetFile.isEmpty()) {
        if (!QDir().mkpath(m_request.targetFolder))
            return makeError(FolderNotCreated, QStringLiteral("Cannot create the folder"))
                .withPath(m_request.targetFolder);
        // The root is canonical so that it compares with the canonical paths in insideRoot.
        m_root = QFileInfo(m_request.targetFolder).canonicalFilePath();
        makeFolders(*all);
    }
    // readFiles is given a filter for selected files, the writer, and a handler that turns a
    // cancelled password into PasswordSkipped and other errors into Unreadable.
    const Status walked = m_source.readFiles(
        [this](const ArchiveEntry& entry) { return !entry.folder && isSelected(entry.name, m_request.selected); },
        [this](const ArchiveEntry& entry, const ArchiveSource::ReadChunk& read) { return writeFile(entry, read); },
        [this](const ArchiveEntry& entry, const Error& error) {
            refuse(entry, error.code == PasswordCancelled ? RefusalReason::PasswordSkipped : RefusalReason::Unreadable,
                   error.message);
        });
    // A cancel is not a failure. The report is returned in both cases, and links gathered so far
    // are still made.
    if (!walked && !m_report.cancelled)
        m_report.failure = walked.error();
    // In target file mode no links are gathered, so this makes nothing.
    makeLinks();
    return m_report;
}

}  // namespace

// Each call uses a fresh Extraction, so the budget, root and pending links never carry over
// between extractions.
Result<ExtractReport> extractEntries(ArchiveSource& source, const ExtractRequest& request) {
    Extraction extraction(source, request);
    return extraction.run();
}

}  // namespace kv
