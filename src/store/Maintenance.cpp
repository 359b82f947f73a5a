/*
 * Runs the three maintenance commands on an open KnowledgeBase. Each command checks that a base is
 * open and makes it writable. It then hands the live connection to the copy or repair routines, so
 * the file stays locked while its replacement is built. After that it closes the object through
 * MaintenanceAccess and reopens it by path. MaintenanceAccess is the only route here to the
 * object's private keys, header, key registration and connection. Repair goes on to run the orphan
 * passes on the connection that the reopen creates.
 */
#include "store/Maintenance.h"

#include "store/CryptoVfs.h"
#include "store/EncryptionHeader.h"
#include "store/KnowledgeBaseCopy.h"
#include "store/OrphanRecovery.h"
#include "store/PageCipher.h"
#include "store/PasswordHash.h"
#include "store/Progress.h"
#include "store/Repair.h"

#include <memory>

namespace kv {

// The parts of KnowledgeBase that only maintenance touches: the keys of the open file and a
// close that leaves INFO alone.
struct MaintenanceAccess {
    // Returns a copy owned by the caller, so the pointer does not depend on m_fileKeys, which
    // close resets. A plain file yields null.
    static std::unique_ptr<crypto::KeyMaterial> keysOf(const KnowledgeBase& kb) {
        return kb.m_fileKeys ? std::make_unique<crypto::KeyMaterial>(*kb.m_fileKeys) : nullptr;
    }
    static const QString& enginePassword(const KnowledgeBase& kb) { return kb.m_enginePassword; }
    // Gated on the keys, so a plain file gives a null header whatever m_fileHeader holds.
    static const crypto::EncryptionHeader* header(const KnowledgeBase& kb) {
        return kb.m_fileKeys ? kb.m_fileHeader.get() : nullptr;
    }
    static crypto::KeyRegistration* registration(KnowledgeBase& kb) { return kb.m_keys.get(); }
    // The engine password and cipher code are left set, because the reopen that follows opens the
    // file with them.
    static void close(KnowledgeBase& kb) {
        kb.closeConnection();
        kb.m_fileKeys.reset();
        kb.m_path.clear();
        kb.m_readOnly = false;
    }
    static void setCipher(KnowledgeBase& kb, int code) { kb.m_cipherCode = code; }
    static SqliteDatabase& db(KnowledgeBase& kb) { return kb.database({}); }
};

namespace {

// Reopens `path` with the password on the object; the operation's own error comes first.
Status reopen(KnowledgeBase& kb, const QString& path, const Status& operation) {
    // The open runs even after a failed operation, so the object is open again if the file can be
    // opened. If a rebuild fails with a full disk and the reopen succeeds, the disk error is
    // returned. If the rebuild succeeds and the reopen fails, the reopen's error is returned.
    Status reopened = kb.OpenKnowledgeBase(path, OpenPrompts{});
    if (!operation)
        return operation;
    return reopened;
}

// Builds the new file through the open connection, which keeps the file locked until the new
// one is in its place, then closes; the caller reopens.
Status rebuild(KnowledgeBase& kb, const crypto::KeyMaterial* targetKeys, const crypto::EncryptionHeader* targetHeader,
               Progress& progress) {
    // Taken before close, which clears m_path.
    const QString path = kb.path();
    progress.startItem(path);
    Status done = RebuildKnowledgeBase(MaintenanceAccess::db(kb), path,
                                       {maintenanceCopyPath(path), targetKeys, targetHeader}, progress);
    // Closes on success and on failure alike; RebuildKnowledgeBase needs the connection held until
    // the copy has replaced the file.
    MaintenanceAccess::close(kb);
    return done;
}

}  // namespace

Status ChangePassword(KnowledgeBase& kb, const NewPassword& choice, Progress& progress) {
    if (!kb.isOpen())
        return makeError(InvalidArgument, QStringLiteral("No knowledge base is open."));
    // The comparison below is made on the hashed form that the engine stores.
    const QString newPassword = HashPassword(choice.password);
    const QString currentPassword = kb.isEncrypted() ? MaintenanceAccess::enginePassword(kb) : QString();
    // Example: an encrypted file whose password stays the same but whose cipher goes from 1 to 2
    // counts as a change. Decrypting counts as a change whatever cipher code is chosen.
    const bool changes =
        newPassword != currentPassword || (!newPassword.isEmpty() && choice.cipherCode != kb.cipherCode());
    if (!changes || (newPassword.isEmpty() && currentPassword.isEmpty()))
        return {};
    if (!newPassword.isEmpty() && !crypto::isKnownCipher(choice.cipherCode))
        return makeError(InvalidArgument, QStringLiteral("Unknown cipher code %1.").arg(choice.cipherCode));
    // Fails before anything is closed, which leaves the file open and unchanged.
    KV_TRY(kb.SetReadOnly(false));

    const QString path = kb.path();
    crypto::KeyMaterial targetKeys;
    std::optional<crypto::EncryptionHeader> header;
    // makeHeader also fills targetKeys. Without a header both target pointers are null, which
    // gives a plain file.
    if (!newPassword.isEmpty())
        header = crypto::makeHeader(choice.cipherCode, newPassword, targetKeys);
    Status done = rebuild(kb, header ? &targetKeys : nullptr, header ? &*header : nullptr, progress);
    // Set only on success, so that the reopen uses the new password. After a failure the old file
    // and its old password stay in force.
    if (done) {
        kb.setEnginePassword(newPassword);
        MaintenanceAccess::setCipher(kb, choice.cipherCode);
    }
    return reopen(kb, path, done);
}

Status CompactKnowledgeBase(KnowledgeBase& kb, Progress& progress) {
    if (!kb.isOpen())
        return makeError(InvalidArgument, QStringLiteral("No knowledge base is open."));
    KV_TRY(kb.SetReadOnly(false));
    const QString path = kb.path();
    const std::unique_ptr<crypto::KeyMaterial> keys = MaintenanceAccess::keysOf(kb);
    // Same salt and cost: the same keys open the new file.
    const crypto::EncryptionHeader* header = MaintenanceAccess::header(kb);
    // Returns before closing, so the base stays open.
    if (keys && !header)
        return makeError(Failed, QStringLiteral("%1: the encryption header is not known.").arg(path));
    Status done = rebuild(kb, keys.get(), header, progress);
    return reopen(kb, path, done);
}

Result<RepairResult> RepairKnowledgeBase(KnowledgeBase& kb, Progress& progress,
                                         const std::function<void(const QString& log)>& logReady) {
    if (!kb.isOpen())
        return makeError(InvalidArgument, QStringLiteral("No knowledge base is open."));
    KV_TRY(kb.SetReadOnly(false));
    const QString path = kb.path();
    const std::unique_ptr<crypto::KeyMaterial> keys = MaintenanceAccess::keysOf(kb);

    RepairResult result;
    progress.setSteps(3);
    progress.setStep(1);
    // Through the open connection, which holds the file until the repaired one is in its place;
    // damaged pages read as zeros meanwhile, so that the rest can be salvaged.
    crypto::KeyRegistration* registration = MaintenanceAccess::registration(kb);
    std::function<int()> damagedPages;
    if (registration) {
        // Must be set before RepairHeldFile reads any pages. The lambda lets the repair ask for
        // the running count of damaged pages.
        registration->setLenient(true);
        damagedPages = [registration] { return registration->damagedPages(); };
    }
    Status repaired = RepairHeldFile(MaintenanceAccess::db(kb), path, keys.get(), MaintenanceAccess::header(kb),
                                     damagedPages, progress, result.log);
    MaintenanceAccess::close(kb);
    // A cancelled salvage is not reported as an error: reopen receives an empty Status, and the
    // result is marked cancelled.
    const bool cancelled = !repaired && repaired.error().code == Cancelled;
    // Called before the reopen and the orphan passes, also after a failed salvage, whenever some
    // report text exists.
    if (logReady && !result.log.isEmpty())
        logReady(result.log);
    KV_TRY(reopen(kb, path, cancelled ? Status() : repaired));
    // Also catches a cancel noticed after the salvage itself succeeded.
    if (cancelled || progress.isCancelled()) {
        result.cancelled = true;
        return result;
    }

    progress.setStep(2);
    // Runs on the reopened, repaired file. A cancel returns the counts gathered so far with
    // cancelled set. Any other error is returned, and the salvaged file stays in place.
    auto nodes = RecoverOrphanNodes(MaintenanceAccess::db(kb), progress);
    if (!nodes) {
        if (nodes.error().code != Cancelled)
            return nodes.error();
        result.cancelled = true;
        return result;
    }
    result.recoveredNodes = *nodes;

    progress.setStep(3);
    auto attachments = RecoverOrphanAttachments(MaintenanceAccess::db(kb), progress);
    if (!attachments) {
        if (attachments.error().code != Cancelled)
            return attachments.error();
        result.cancelled = true;
        return result;
    }
    result.recoveredAttachments = *attachments;
    return result;
}

}  // namespace kv
