#pragma once
// The temporary-file round trip of attachments: the run folder of this process, the copies
// written for other programs and for the viewers, the way back into the store, and the clean-up
// at exit. No windows here: the confirmation is a callback (the program shows AskOpenForm) and
// the leftovers are answered as a list (the program shows DelTempFileForm).
//
// Every folder made here is readable only by the user (0700), every copy too (0600).

#include "attachments/AttachTypes.h"
#include "common/Result.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace kv {

class AttachStore;

// temp folder + prefix + six upper-case hex digits of a random number below 1,000,000 +
// extension, drawn again while the path exists.
QString MakeUniqueTempName(const QString& folder, const QString& prefix, const QString& extension);

class AttachTempFiles {
public:
    explicit AttachTempFiles(AttachStore& store);

    // Asked before anything is written for opening; false cancels. Default: go on.
    void setConfirm(std::function<bool()> confirm) { m_confirm = std::move(confirm); }
    // How programs start (tests replace them). Defaults: QProcess::startDetached with an argument
    // list, and QDesktopServices::openUrl.
    void setLauncher(std::function<bool(const QString& program, const QStringList& arguments)> launch) {
        m_launch = std::move(launch);
    }
    void setOpener(std::function<bool(const QUrl&)> open) { m_open = std::move(open); }
    // Delete an external copy this long after its program started (the original waits 2 s). Off
    // by default on POSIX systems: deleting there always succeeds, also under a program that has
    // not yet read the file, so the copy stays until CleanUpRunFolder.
    void setDeleteAfterStart(std::optional<int> milliseconds) { m_deleteAfter = milliseconds; }
    // Where the run folder and the viewer copies go (default QDir::tempPath()).
    void setTempFolder(const QString& folder) { m_temp = folder; }

    // The run folder, made on first use: temp folder + 8 hex digits of the tick count + "/".
    Result<QString> runFolder();
    QString runFolderPath() const { return m_runFolder; }

    // Writes run folder/<id>/<name> (asking first) and opens it with the system's application
    // for its type, or with `commandLine` ("%1" = the copy's path) when it is not empty.
    // Cancelled when the user declined or cancelled the copy. Answers the copy's path.
    Result<QString> OpenAttachExternally(AttachId id, const QString& name, const QString& commandLine);
    // A viewer copy in the temp folder (asking first); the caller deletes it.
    Result<QString> ExtractToTempFile(AttachId id, const QString& name);
    // Reads `path` into the attachment (ReplaceAttachData) and deletes it.
    Status SaveBackFromTempFile(AttachId id, const QString& name, const QString& path);

    // A fresh folder for one drag out of the panel; RemoveDragFiles afterwards.
    Result<QString> MakeDragFolder();
    static void RemoveDragFiles(const QString& dragFolder, const QStringList& offeredPaths);

    // Deletes what it can below the run folder; answers the files that could not be deleted.
    // The program lists them (DelTempFileForm) and calls this once more.
    QStringList CleanUpRunFolder();

private:
    Result<QString> makeFolder(const QString& path);
    QString tempFolder() const;

    AttachStore& m_store;
    std::function<bool()> m_confirm;
    std::function<bool(const QString&, const QStringList&)> m_launch;
    std::function<bool(const QUrl&)> m_open;
    std::optional<int> m_deleteAfter;
    QString m_temp;
    QString m_runFolder;
    QObject m_timers;  // owns the pending deletions; they die with this object
};

}  // namespace kv
