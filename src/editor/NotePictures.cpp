/*
 * Stores note pictures as rows of the ATTACH table and finds them again by name. A picture name is
 * the attach prefix, the row id and an extension; attachmentIdOfName parses the id back out and
 * readAttachmentFile fetches the FILE blob. addPictureAttachment picks a file name not yet used
 * under the note, inserts the row and returns its new id. LoadPictureFromLink reads a picture from
 * an attachment name or a local path and returns empty data on any failure.
 */
#include "editor/NotePictures.h"

#include "store/DayCount.h"
#include "store/KnowledgeBase.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace kv::editor {
namespace {

const QString& prefix()
{
    // Built once from the UTF-16 constant and shared by every name operation.
    static const QString text = QString::fromUtf16(kAttachPrefix);
    return text;
}

Result<bool> nameTaken(KnowledgeBase& kb, qint64 noteId, const QString& name)
{
    // Counts only attachments directly under the note (ParentFolder null or 0). Names compare
    // case-insensitively, so "pic.png" counts as taken when "Pic.png" exists.
    auto count = kb.database().queryInt(
        "SELECT COUNT(*) FROM ATTACH WHERE ParentID = ?1 AND COALESCE(ParentFolder, 0) = 0 AND NAME = ?2 "
        "COLLATE NOCASE",
        0, noteId, name);
    if (!count)
        return count.error();
    return *count > 0;
}

}  // namespace

std::optional<qint64> attachmentIdOfName(const QString& name)
{
    // Example: the prefix followed by "42.png" gives 42. Another start, or no digits after the
    // prefix, gives nullopt, as does a digit run too long for toLongLong. Only the digit run is
    // read, so any extension may follow.
    if (!name.startsWith(prefix(), Qt::CaseInsensitive))
        return std::nullopt;
    qsizetype end = prefix().size();
    while (end < name.size() && name.at(end).isDigit())
        ++end;
    if (end == prefix().size())
        return std::nullopt;
    bool ok = false;
    const qint64 id = name.mid(prefix().size(), end - prefix().size()).toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

QString attachmentPictureName(qint64 attachId, const QString& extension)
{
    return prefix() + QString::number(attachId) + extension;
}

Result<QByteArray> readAttachmentFile(KnowledgeBase& kb, qint64 attachId)
{
    // TYP = 0 matches only rows of the kind addPictureAttachment inserts.
    auto stmt = kb.database().prepare("SELECT FILE FROM ATTACH WHERE ID = ?1 AND TYP = 0");
    if (!stmt)
        return stmt.error();
    stmt->bind(1, attachId);
    auto row = stmt->step();
    if (!row)
        return row.error();
    // The query ran but found no row: the id is missing or the row has another type.
    if (!*row)
        return makeError(NotFound, QStringLiteral("Attachment %1 not found.").arg(attachId));
    return stmt->blob(0);
}

Result<qint64> addPictureAttachment(KnowledgeBase& kb, qint64 noteId, const QString& baseName,
                                    const QString& extension, const QByteArray& data)
{
    if (kb.isReadOnly())
        return makeError(ReadOnlyFile, QStringLiteral("The file is read-only."));
    QString name = baseName + extension;
    // Example: with "pic.png" and "pic(1).png" taken under the note, the loop tries both and
    // settles on "pic(2).png". A query error ends the loop with that error.
    for (int k = 1;; ++k) {
        auto taken = nameTaken(kb, noteId, name);
        if (!taken)
            return taken.error();
        if (!*taken)
            break;
        name = QStringLiteral("%1(%2)%3").arg(baseName).arg(k).arg(extension);
    }
    // 0x20: the archive bit a freshly written file carries.
    auto stmt = kb.database().prepare(
        "INSERT INTO ATTACH (ParentID, ParentFolder, TYP, NAME, FSize, Attribute, Modifed, FILE, THUMB, NOTE) "
        "VALUES (?1, 0, 0, ?2, ?3, 32, ?4, ?5, NULL, '')");
    if (!stmt)
        return stmt.error();
    // FSize is the byte size of the data, and Modifed takes the current day count.
    stmt->bind(1, noteId).bind(2, name).bind(3, qint64(data.size())).bind(4, nowDayCount()).bindBlob(5, data);
    KV_TRY(stmt->run());
    return kb.database().lastInsertId();
}

QByteArray LoadPictureFromLink(KnowledgeBase& kb, const QString& name)
{
    if (name.isEmpty())
        return {};
    // An attach-prefixed name with an id is read only from the table. A missing row or read error
    // gives empty data, not a file lookup.
    if (const auto id = attachmentIdOfName(name)) {
        auto data = readAttachmentFile(kb, *id);
        return data ? *data : QByteArray();
    }
    // Web addresses are not fetched here and yield empty data.
    if (name.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
        name.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return {};
    // A file: URL becomes a local path; any other name is taken as a path as it stands.
    const QString path = name.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)
                             ? QUrl(name).toLocalFile()
                             : name;
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

}  // namespace kv::editor
