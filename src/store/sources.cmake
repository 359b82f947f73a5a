target_sources(kvcore PRIVATE
  store/AttachmentRows.cpp store/AttachmentRows.h
  store/BoolText.cpp store/BoolText.h
  store/Ciphers.cpp store/Ciphers.h
  store/DayCount.cpp store/DayCount.h
  store/KnowledgeBase.cpp store/KnowledgeBase.h
  store/PasswordHash.cpp store/PasswordHash.h
  store/Progress.h
  store/RowCounts.cpp store/RowCounts.h
  store/Schema.cpp store/Schema.h
  store/SearchIndexTables.cpp store/SearchIndexTables.h
  store/SizeText.cpp store/SizeText.h
  store/SqliteDatabase.cpp store/SqliteDatabase.h
  store/SqliteStatement.cpp store/SqliteStatement.h
  store/SqliteTransaction.cpp store/SqliteTransaction.h
  store/StoreLog.cpp store/StoreLog.h)

# Encryption and maintenance.
target_sources(kvcore PRIVATE
  store/CryptoVfs.cpp store/CryptoVfs.h
  store/EncryptionHeader.cpp store/EncryptionHeader.h
  store/KnowledgeBaseCopy.cpp store/KnowledgeBaseCopy.h
  store/Maintenance.cpp store/Maintenance.h
  store/OrphanRecovery.cpp store/OrphanRecovery.h
  store/PageCipher.cpp store/PageCipher.h
  store/Repair.cpp store/Repair.h
  store/SecretBytes.h)
target_sources(kvui PRIVATE
  store/MaintenanceActions.cpp store/MaintenanceActions.h
  store/RepairReportDialog.cpp store/RepairReportDialog.h)

# Progress window, password dialogs and their helpers (application shell).
target_sources(kvcore PRIVATE
  store/PathLabel.cpp store/PathLabel.h
  store/ProgressFigures.cpp store/ProgressFigures.h)
target_sources(kvui PRIVATE
  store/ElidedPathLabel.cpp store/ElidedPathLabel.h
  store/NewPasswordDialog.cpp store/NewPasswordDialog.h
  store/PasswordPrompt.cpp store/PasswordPrompt.h
  store/ProgressForm.cpp store/ProgressForm.h)
