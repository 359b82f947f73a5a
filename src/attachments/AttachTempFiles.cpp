/*
 * Makes private temporary copies of attachments so outside programs can open them, so they can be
 * edited and saved back, and so they can be dragged out, and removes those copies again. Opened
 * copies go into one run folder, which runFolder creates on first use, with a subfolder for each
 * attachment id. The constructor sets a 2000 ms delay for deleting each opened copy outside Unix;
 * otherwise copies stay until CleanUpRunFolder removes the tree and lists what could not be
 * deleted. ExtractToTempFile and SaveBackFromTempFile work as a pair around one uniquely named
 * file. The optional m_confirm, m_open and m_launch callbacks, when set, take the place of the
 * confirmation, the desktop opener and the process start.
 */
#include "attachments/AttachTempFiles.h"

#include "attachments/AttachNames.h"
#include "attachments/AttachStore.h"
#include "attachments/OpenWithList.h"

#include "i18n/Translator.h"

#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTimer>

namespace kv {
namespace {

// Gives owner access only. Folders need the execute bit so they can be entered.
constexpr QFileDevice::Permissions kPrivateFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ExeOwner | QFileDevice::ReadUser |
                                                    QFileDevice::WriteUser | QFileDevice::ExeUser;
constexpr QFileDevice::Permissions kPrivateFile =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;

// Zero-padded uppercase hexadecimal, for example hex(255, 6) gives "0000FF". A value longer than
// digits is not cut.
QString hex(quint64 value, int digits) {
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

// A new empty file only the user may read; fails when the path exists.
Status createPrivateFile(const QString& path) {
    QFile file(path);
    // NewOnly makes the open fail on an existing path, so an existing file is never reused or
    // truncated.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kPrivateFile))
        return makeError(Failed, QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    return {};
}

// Deletes depth-first. Links to folders are removed as links and never followed. Entries that
// cannot be removed but still exist are added to leftovers.
void removeTree(const QString& folder, QStringList& leftovers) {
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir() && !entry.isSymLink()) {
            removeTree(entry.filePath(), leftovers);
        } else if (!QFile::remove(entry.filePath()) && QFileInfo(entry.filePath()).exists()) {
            leftovers << entry.filePath();
        }
    }
    QDir().rmdir(folder);  // fails while something is left in it
}

}  // namespace

// Adds six hex digits from 0 to 999999, so at most "0F423F". The loop also rejects dangling links,
// because exists() follows links. The name is not reserved, so a later NewOnly create can still
// fail.
QString MakeUniqueTempName(const QString& folder, const QString& prefix, const QString& extension) {
    QString base = folder;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    QString path;
    do {
        path = base + prefix + hex(QRandomGenerator::global()->bounded(1000000), 6) + extension;
    } while (QFileInfo::exists(path) || QFileInfo(path).isSymLink());
    return path;
}

AttachTempFiles::AttachTempFiles(AttachStore& store) : m_store(store) {
#ifndef Q_OS_UNIX
    m_deleteAfter = 2000;
#endif
}

QString AttachTempFiles::tempFolder() const {
    return m_temp.isEmpty() ? QDir::tempPath() : m_temp;
}

// mkdir fails on an existing path, so a folder is never shared with one made elsewhere.
Result<QString> AttachTempFiles::makeFolder(const QString& path) {
    if (!QDir().mkdir(path, kPrivateFolder))
        return makeError(Failed, QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path),
                                                              i18n::text("attachments.folderNotCreated")));
    return path;
}

// The cached folder is reused only while it still exists. Otherwise an 8-digit name is made from
// the elapsed-timer reference, cut to 32 bits, with a random suffix when that name is taken.
Result<QString> AttachTempFiles::runFolder() {
    if (!m_runFolder.isEmpty() && QFileInfo(m_runFolder).isDir())
        return m_runFolder;
    QString path;
    do {
        QElapsedTimer ticks;
        ticks.start();
        path = tempFolder() + QLatin1Char('/') + hex(quint32(ticks.msecsSinceReference()), 8);
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            path += QLatin1Char('-') + hex(QRandomGenerator::global()->bounded(1000000), 6);
    } while (QFileInfo::exists(path) || QFileInfo(path).isSymLink());
    auto made = makeFolder(path);
    if (!made)
        return made.error();
    m_runFolder = path;
    return m_runFolder;
}

// An old copy is replaced. If it cannot be removed, the open fails, because a program may still
// hold it.
Result<QString> AttachTempFiles::OpenAttachExternally(AttachId id, const QString& name, const QString& commandLine) {
    auto run = runFolder();
    if (!run)
        return run.error();
    const QString folder = *run + QLatin1Char('/') + QString::number(id);
    if (!QFileInfo(folder).isDir()) {
        auto made = makeFolder(folder);
        if (!made)
            return made.error();
    }
    const QString target = folder + QLatin1Char('/') + SafeDiskName(name);
    if ((QFileInfo::exists(target) || QFileInfo(target).isSymLink()) && !QFile::remove(target))
        return makeError(Failed, QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(target),
                                                              i18n::text("attachments.copyInUse")));
    if (m_confirm && !m_confirm())
        return makeError(Cancelled, QStringLiteral("Cancelled."));

    KV_TRY(createPrivateFile(target));
    // Without the stored attributes: the copy stays writable for the program that opens it.
    if (Status saved = m_store.SaveAttachToFile(id, target, false); !saved) {
        QFile::remove(target);
        QDir().rmdir(folder);
        return saved.error();
    }
    // A save that succeeds but leaves no file is treated as a cancel.
    if (!QFileInfo::exists(target))
        return makeError(Cancelled, QStringLiteral("Cancelled."));

    bool started = false;
    QString what;
    if (commandLine.trimmed().isEmpty()) {
        const QUrl url = QUrl::fromLocalFile(target);
        started = m_open ? m_open(url) : QDesktopServices::openUrl(url);
        what = i18n::text("attachments.noProgramFor").arg(QDir::toNativeSeparators(target));
    } else if (const auto call = CommandForFile(commandLine, target)) {
        started = m_launch ? m_launch(call->program, call->arguments)
                           : QProcess::startDetached(call->program, call->arguments);
        what = i18n::text("attachments.programNotStarted").arg(call->program);
    }
    if (!started) {
        QFile::remove(target);
        QDir().rmdir(folder);
        return makeError(Failed, what.isEmpty() ? i18n::text("attachments.programNotStarted").arg(QString()) : what);
    }
    // m_timers is the timer's context, so the callback is dropped once m_timers is destroyed. The
    // folder is removed only after its file is gone.
    if (m_deleteAfter) {
        QTimer::singleShot(*m_deleteAfter, &m_timers, [target, folder] {
            if (QFile::remove(target))
                QDir().rmdir(folder);
        });
    }
    return target;
}

// The file gets a random name that keeps only the attachment's extension. It is opened again
// because createPrivateFile closes its handle. A partial file is deleted when the read fails.
Result<QString> AttachTempFiles::ExtractToTempFile(AttachId id, const QString& name) {
    if (m_confirm && !m_confirm())
        return makeError(Cancelled, QStringLiteral("Cancelled."));
    const QString path = MakeUniqueTempName(tempFolder(), QString(), nameExtension(SafeDiskName(name)));
    KV_TRY(createPrivateFile(path));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QFile::remove(path);
        return makeError(Failed, file.errorString());
    }
    Status read = m_store.ReadAttachData(id, file);
    file.close();
    if (!read) {
        QFile::remove(path);
        return read.error();
    }
    return path;
}

Status AttachTempFiles::SaveBackFromTempFile(AttachId id, const QString& name, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return makeError(Failed, QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    Status replaced = m_store.ReplaceAttachData(id, name, file);
    file.close();
    // The temporary file is always removed. A failed removal is reported only when the replace
    // succeeded, so a replace error is never hidden.
    if (!QFile::remove(path) && replaced)
        return makeError(Failed, QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    return replaced;
}

Result<QString> AttachTempFiles::MakeDragFolder() {
    QString path;
    do {
        QElapsedTimer ticks;
        ticks.start();
        // 8 time digits plus 2 random digits make a 10-character name.
        path = tempFolder() + QLatin1Char('/') + hex(quint32(ticks.msecsSinceReference()), 8) +
               hex(QRandomGenerator::global()->bounded(256), 2);
    } while (QFileInfo::exists(path) || QFileInfo(path).isSymLink());
    return makeFolder(path);
}

// Only offered paths that are regular files are deleted. rmdir fails while anything else is still
// in the folder, so that content stays.
void AttachTempFiles::RemoveDragFiles(const QString& dragFolder, const QStringList& offeredPaths) {
    for (const QString& path : offeredPaths)
        if (QFileInfo(path).isFile())
            QFile::remove(path);
    QDir().rmdir(dragFolder);
}

// m_runFolder keeps its path after cleanup. runFolder makes a new folder once this one no longer
// exists.
QStringList AttachTempFiles::CleanUpRunFolder() {
    QStringList leftovers;
    if (m_runFolder.isEmpty() || !QFileInfo(m_runFolder).isDir())
        return leftovers;
    // Dot-named copies are user data too; they go with the rest.
    removeTree(m_runFolder, leftovers);
    return leftovers;
}

}  // namespace kv
