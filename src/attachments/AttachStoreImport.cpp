// The attachment store: taking content in from disk files, directories and dropped streams,
// and replacing a file's content.

#include "attachments/AttachStore.h"

#include "attachments/AttachContent.h"
#include "attachments/FileAttributes.h"
#include "store/DayCount.h"
#include "store/KnowledgeBase.h"
#include "store/Progress.h"
#include "store/SqliteTransaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace kv {
namespace {

// Same message form as diskError: native path, cause, raw path attached.
Error fileError(const QString& path, const QString& cause, int code = Failed) {
    return makeError(code, QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), cause)).withPath(path);
}

// A directory lists every entry but those whose names begin with "." (hidden and system ones
// included), in the order the file system gives them.
QFileInfoList importEntries(const QString& directory) {
    // QDir::Hidden and System make hidden Windows entries appear; the loop below then drops dot
    // names, which Unix treats as hidden.
    QFileInfoList entries;
    const QFileInfoList all = QDir(directory).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& entry : all)
        if (!entry.fileName().startsWith(QLatin1Char('.')))
            entries << entry;
    return entries;
}

}  // namespace

// Reads each folder's names once for the length of one import.
class NameCacheScope {
public:
    // Owns the cache only when none exists, so a nested import inside a running one keeps the
    // outer cache and does not drop it on exit.
    explicit NameCacheScope(AttachStore& store) : m_store(store), m_owner(!store.m_names) {
        if (m_owner)
            m_store.m_names.emplace();
    }
    ~NameCacheScope() {
        if (m_owner)
            m_store.m_names.reset();
    }
    // A copy would reset the cache a second time.
    NameCacheScope(const NameCacheScope&) = delete;
    NameCacheScope& operator=(const NameCacheScope&) = delete;

private:
    AttachStore& m_store;
    bool m_owner;
};

// The outer transaction wraps the savepoint that attachFileRow opens; a failure leaves both
// uncommitted.
Result<AttachId> AttachStore::AttachFile(AttachId note, AttachId folder, const QString& path) {
    KV_TRY(writable());
    SqliteTransaction transaction(db());
    KV_TRY(transaction.started());
    auto id = attachFileRow(note, folder, path);
    if (!id)
        return id.error();
    KV_TRY(transaction.commit());
    return *id;
}

// Name clash and size limit are settled before any row exists, so a cancelled prompt or an
// oversized file leaves nothing behind.
Result<AttachId> AttachStore::attachFileRow(AttachId note, AttachId folder, const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return fileError(path, QStringLiteral("no such file"), NotFound);
    auto name = resolveClash(note, folder, info.fileName(), NameForm::File);
    if (!name)
        return name.error();

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return fileError(path, file.errorString());
    const qint64 size = file.size();
    if (size > kMaxAttachSize)
        return tooLargeError();

    // A savepoint of its own: a cancel or failure takes back this row only.
    SqliteTransaction transaction(db());
    KV_TRY(transaction.started());
    // Size, attribute bits and modification time come from the disk file; the name is the
    // clash-free one.
    auto id = insertRow(note, folder, AttachFileKind, *name, size, ReadDiskAttributes(info), ReadDiskModified(info));
    if (!id)
        return id.error();
    progress().startItem(path);
    progress().setMaximum(size);
    QByteArray picture;
    ContentWriteOptions options;
    // One piece holds a small file whatever the alignment.
    options.pieceBytes = m_pieceBytes > 0                ? m_pieceBytes
                         : size > kDefaultPieceBytes / 2 ? PageAlignedPieceBytes(db())
                                                         : kDefaultPieceBytes;
    // Only picture names below the thumbnail source limit have their bytes collected while
    // writing, so the thumbnail needs no second read.
    options.collect = IsPictureName(*name) && size < kThumbnailSourceLimit ? &picture : nullptr;
    options.newRow = true;
    // The size measured before the write is passed on, so progress and piece count are known in
    // advance.
    auto written = WriteAttachContent(db(), note, *id, file, size, progress(), options);
    if (!written)
        return written.error();
    if (options.collect)
        KV_TRY(storeThumbnail(*id, picture));
    KV_TRY(transaction.commit());
    return *id;
}

Result<bool> AttachStore::ImportFolderContents(AttachId note, AttachId folderRow, const QString& directory) {
    KV_TRY(writable());
    // Declared before the transaction, so the cache lives at least as long as it does.
    NameCacheScope names(*this);
    SqliteTransaction transaction(db());
    KV_TRY(transaction.started());
    // An error from importLevel is kept and returned only after the commit below.
    auto done = importLevel(note, folderRow, directory);
    // What was taken over before a stop stays.
    KV_TRY(transaction.commit());
    return done;
}

// Unlike ImportPaths, a directory here is merged into an existing attachment folder of the same
// name.
Result<bool> AttachStore::importLevel(AttachId note, AttachId folderRow, const QString& directory) {
    for (const QFileInfo& entry : importEntries(directory)) {
        if (entry.isDir()) {
            // A linked directory could lead back into itself; it is left out.
            if (entry.isSymLink())
                continue;
            auto existing = FindAttachFolder(note, folderRow, entry.fileName());
            if (!existing)
                return existing.error();
            AttachId sub = *existing;
            if (sub == 0) {
                // Attributes of the disk directory are copied onto the new folder row.
                auto created = CreateAttachFolder(note, folderRow, entry.fileName(), ReadDiskAttributes(entry));
                if (!created) {
                    if (created.error().code == Cancelled)
                        return true;  // a clash with a file of that name, cancelled: this level ends
                    return created.error();
                }
                sub = *created;
            }
            progress().startItem(entry.filePath());
            auto inner = importLevel(note, sub, entry.filePath());
            // An error from a deeper level climbs through every level above it unchanged.
            if (!inner || !*inner)
                return inner;
        } else {
            // A file's name clash goes through the prompt; a cancel there is an error and ends the
            // whole import.
            auto id = attachFileRow(note, folderRow, entry.filePath());
            if (!id)
                return id.error();
        }
    }
    return true;
}

ImportResult AttachStore::ImportPaths(AttachId note, AttachId folder, const QStringList& paths) {
    ImportResult result;
    if (result.status = writable(); !result.status)
        return result;
    NameCacheScope names(*this);
    SqliteTransaction transaction(db());
    if (result.status = transaction.started(); !result.status)
        return result;
    for (const QString& rawPath : paths) {
        // cleanPath drops a trailing separator: "/home/u/photos/" becomes "/home/u/photos", whose
        // fileName() is "photos" instead of empty.
        const QString path = QDir::cleanPath(rawPath);
        const QFileInfo info(path);
        if (info.isDir()) {
            // Always a new folder at this level, never merged into one of the same name.
            auto created = CreateAttachFolder(note, folder, info.fileName(), ReadDiskAttributes(info));
            if (!created) {
                result.status = created.error();
                break;
            }
            // Only top-level items are listed; their contents come with them.
            result.ids << *created;
            progress().startItem(path);
            auto done = importLevel(note, *created, path);
            if (!done) {
                result.status = done.error();
                break;
            }
            if (!*done) {
                result.status = makeError(Cancelled, QStringLiteral("Cancelled."));
                break;
            }
        } else {
            // Anything that is not a directory, including a missing path, goes this way; a missing
            // path ends the import with NotFound.
            auto id = attachFileRow(note, folder, path);
            if (!id) {
                result.status = id.error();
                break;
            }
            result.ids << *id;
        }
    }
    // Everything attached before a stop stays attached.
    if (Status committed = transaction.commit(); !committed) {
        // A failed commit keeps nothing, so no id is reported.
        result.ids.clear();
        // After a failed write SQLite may have undone the transaction itself; the failure that
        // made it do so is the one to report.
        if (result.status)
            result.status = committed;
    }
    return result;
}

ImportResult AttachStore::ImportStreams(AttachId note, AttachId folder, const QList<DroppedFile>& files) {
    ImportResult result;
    if (result.status = writable(); !result.status)
        return result;
    NameCacheScope names(*this);
    SqliteTransaction transaction(db());
    if (result.status = transaction.started(); !result.status)
        return result;

    // Top-level components of this drop: their new names (empty: given up) and those handled.
    QHash<QString, QString> renamed;
    QSet<QString> handled;
    QSet<AttachId> createdHere;
    // Resolves the first path component against the target folder once per drop. Example:
    // "Pics\a.jpg" and "Pics\b.jpg" with a "Pics" already there; the first entry asks, the user
    // answers "Pics2", and the second entry goes to "Pics2" without asking. A cancelled answer is
    // remembered as empty, so every later entry under that top component is skipped.
    auto topName = [&](const QString& component) -> Result<QString> {
        const QString key = component.toCaseFolded();
        if (auto it = renamed.constFind(key); it != renamed.cend()) {
            if (it->isEmpty())
                return makeError(Cancelled, QStringLiteral("Cancelled."));
            return *it;
        }
        // Seen before without a clash: used unchanged, no new lookup.
        if (handled.contains(key))
            return component;
        handled.insert(key);
        auto free = resolveClash(note, folder, component, NameForm::Folder);
        if (!free) {
            if (free.error().code == Cancelled)
                renamed.insert(key, QString());
            return free.error();
        }
        if (*free != component)
            renamed.insert(key, *free);
        return *free;
    };
    auto addResult = [&](AttachId id) {
        if (!result.ids.contains(id))
            result.ids << id;
    };

    // The step count includes entries skipped later, so steps match the list positions.
    progress().setSteps(int(files.size()));
    int step = 0;
    for (const DroppedFile& file : files) {
        ++step;
        QString name = file.name;
        // "Docs\" and "Docs" name the same folder.
        while (name.endsWith(QLatin1Char('\\')) || name.endsWith(QLatin1Char('/')))
            name.chop(1);
        if (name.isEmpty())
            continue;
        progress().setStep(step);
        progress().startItem(name);
        if (progress().isCancelled()) {
            result.status = makeError(Cancelled, QStringLiteral("Cancelled."));
            break;
        }
        // Any "/" makes "/" the only separator: "a/b\c" splits into "a" and "b\c".
        const QChar separator = name.contains(QLatin1Char('/')) ? QLatin1Char('/') : QLatin1Char('\\');
        QStringList parts = name.split(separator, Qt::SkipEmptyParts);
        parts.removeAll(QStringLiteral("."));
        if (parts.isEmpty())
            continue;

        // Folders on the path, from the target folder down.
        AttachId current = folder;
        bool skip = false;
        // Every component but the last is a folder on the way; it is found or created in turn.
        for (qsizetype k = 0; k + 1 < parts.size() && !skip; ++k) {
            QString component = parts[k];
            if (k == 0) {
                auto top = topName(component);
                if (!top) {
                    if (top.error().code != Cancelled) {
                        result.status = top.error();
                        break;
                    }
                    skip = true;
                    continue;
                }
                component = *top;
            }
            auto found = FindAttachFolder(note, current, component);
            if (!found) {
                result.status = found.error();
                break;
            }
            AttachId next = *found;
            if (next == 0) {
                // Folders made along a path take the entry's attribute bits plus the directory
                // bit.
                auto created = CreateAttachFolder(note, current, component, file.attributes | attr::Directory);
                if (!created) {
                    if (created.error().code != Cancelled) {
                        result.status = created.error();
                        break;
                    }
                    skip = true;
                    continue;
                }
                next = *created;
                createdHere.insert(next);
            }
            // Only the top-level folder of a path is reported, once, through addResult.
            if (k == 0)
                addResult(next);
            current = next;
        }
        // The inner breaks leave only the component loop; this stops the whole drop on a real
        // error.
        if (!result.status)
            break;
        if (skip)
            continue;

        QString last = parts.last();
        // A directory entry may come after files below it that already created it.
        if (file.attributes & attr::Directory) {
            if (parts.size() == 1) {
                auto top = topName(last);
                if (!top) {
                    if (top.error().code != Cancelled) {
                        result.status = top.error();
                        break;
                    }
                    continue;
                }
                last = *top;
            }
            // A folder this drop made already (its files came first) is not made twice.
            auto found = FindAttachFolder(note, current, last);
            if (!found) {
                result.status = found.error();
                break;
            }
            // An existing folder from before the drop is not reused: CreateAttachFolder resolves
            // the clash instead.
            if (*found != 0 && createdHere.contains(*found))
                continue;
            auto created = CreateAttachFolder(note, current, last, file.attributes);
            if (!created) {
                if (created.error().code != Cancelled) {
                    result.status = created.error();
                    break;
                }
                continue;
            }
            createdHere.insert(*created);
            // Only items made directly in the target folder are reported.
            if (current == folder)
                addResult(*created);
            continue;
        }

        std::optional<AttachId> created;
        // `created` stays empty when the entry offered no content.
        if (Status stored = importStream(note, current, file, last, &created); !stored) {
            result.status = stored;
            break;
        }
        if (created && current == folder)
            addResult(*created);
    }
    // The same commit rule as in ImportPaths: what was stored before a stop stays unless the
    // commit itself fails.
    if (Status committed = transaction.commit(); !committed) {
        result.ids.clear();
        // After a failed write SQLite may have undone the transaction itself; the failure that
        // made it do so is the one to report.
        if (result.status)
            result.status = committed;
    }
    return result;
}

Status AttachStore::importStream(AttachId note, AttachId folder, const DroppedFile& file, const QString& name,
                                 std::optional<AttachId>* created) {
    // The name is settled before the stream is opened, so a cancelled prompt opens nothing.
    auto free = resolveClash(note, folder, name, NameForm::File);
    if (!free)
        return free.error();  // a cancelled clash stops the whole drop
    std::unique_ptr<QIODevice> source = file.open ? file.open() : nullptr;
    if (!source)
        return {};  // no content offered: skipped
    if (!source->isOpen() && !source->open(QIODevice::ReadOnly))
        return makeError(Failed, QStringLiteral("%1: %2").arg(name, source->errorString()));

    SqliteTransaction transaction(db());
    KV_TRY(transaction.started());
    // The size is unknown until the stream ends, so the row starts at 0 and is corrected after the
    // write.
    auto id = insertRow(note, folder, AttachFileKind, *free, 0, 0, nowDayCount());
    if (!id)
        return id.error();
    progress().setMaximum(source->isSequential() ? 0 : source->size());
    QByteArray picture;
    ContentWriteOptions options;
    // Page-aligned pieces always, since a stream's size is not known in advance.
    options.pieceBytes = m_pieceBytes > 0 ? m_pieceBytes : PageAlignedPieceBytes(db());
    // Bytes are collected for every picture; the size test comes after the write.
    options.collect = IsPictureName(*free) ? &picture : nullptr;
    // Read to the end whatever size the stream claims; past the limit it is refused.
    auto written = WriteAttachContent(db(), note, *id, *source, -1, progress(), options);
    if (!written)
        return written.error();
    // The real size is known only now; the time is the entry's own or the present.
    KV_TRY(db().run("UPDATE ATTACH SET FSize = ?1, Modifed = ?2 WHERE ID = ?3", *written,
                    file.modified.value_or(nowDayCount()), *id));
    if (options.collect && *written < kThumbnailSourceLimit)
        KV_TRY(storeThumbnail(*id, picture));
    KV_TRY(transaction.commit());
    *created = *id;
    return {};
}

Status AttachStore::ReplaceAttachData(AttachId id, const QString& displayName, QIODevice& stream) {
    KV_TRY(writable());
    auto rec = GetAttach(id);
    if (!rec)
        return rec.error();
    if (!*rec || (*rec)->isFolder())
        return {};
    auto note = AttachNoteOf(id);
    if (!note)
        return note.error();
    // The size counts from the current position; a sequential stream gives -1 and is read to its
    // end.
    const qint64 size = stream.isSequential() ? -1 : stream.size() - stream.pos();
    if (size > kMaxAttachSize)
        return tooLargeError();

    SqliteTransaction transaction(db());
    KV_TRY(transaction.started());
    progress().startItem(displayName);
    progress().setMaximum(std::max<qint64>(size, 0));
    QByteArray picture;
    ContentWriteOptions options;
    options.pieceBytes = m_pieceBytes > 0 ? m_pieceBytes : PageAlignedPieceBytes(db());
    // -1 passes this test, so a sequential picture is collected and the size is checked again
    // after writing.
    const bool thumbnail = IsPictureName(displayName) && size < kThumbnailSourceLimit;
    options.collect = thumbnail ? &picture : nullptr;
    auto written = WriteAttachContent(db(), **note, id, stream, size, progress(), options);
    if (!written)
        return written.error();  // the rollback keeps the old content
    // The content date becomes the time of the replacement.
    KV_TRY(db().run("UPDATE ATTACH SET FSize = ?1, Modifed = ?2 WHERE ID = ?3", *written, nowDayCount(), id));
    if (thumbnail && *written < kThumbnailSourceLimit)
        KV_TRY(storeThumbnail(id, picture));
    return transaction.commit();
}

}  // namespace kv
