#pragma once
// What the attachment panel puts on the clipboard and into drags. Inside the program our own
// format names the rows, so that a paste or a drop moves or copies them without going through
// the disk. For other programs the same data offers real files (text/uri-list, and the copied-
// files format of GNOME-style file managers), written only when a program asks for them.

#include "attachments/AttachTypes.h"

#include <QList>
#include <QMimeData>
#include <QStringList>

#include <functional>
#include <optional>

namespace kv {

inline constexpr char kAttachItemsMime[] = "application/x-kelvora-attachments";
inline constexpr char kCopiedFilesMime[] = "x-special/gnome-copied-files";
inline constexpr char kUriListMime[] = "text/uri-list";

// Rows of one note of one open knowledge base.
struct AttachTransfer {
    QString knowledgeBase;  // the path of the file the rows belong to
    AttachId note = 0;
    bool cut = false;  // a paste moves them (and the clipboard is emptied)
    QList<AttachId> ids;
};

class AttachMimeData : public QMimeData {
    Q_OBJECT
public:
    // `extract` writes the rows as files and answers their paths; it runs once, on first demand.
    AttachMimeData(const AttachTransfer& transfer, std::function<QStringList()> extract);

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;
    const AttachTransfer& transfer() const { return m_transfer; }
    // Whether the files were written (a program asked for them).
    bool extracted() const { return m_extracted; }
    QStringList extractedPaths() const { return m_paths; }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    QStringList paths() const;

    AttachTransfer m_transfer;
    std::function<QStringList()> m_extract;
    mutable bool m_extracted = false;
    mutable QStringList m_paths;
};

QByteArray encodeTransfer(const AttachTransfer& transfer);
// The rows when `data` carries our format (nullopt otherwise, or when damaged).
std::optional<AttachTransfer> decodeTransfer(const QMimeData* data);
// Local files and folders offered by file names (text/uri-list or the copied-files format).
QStringList offeredPaths(const QMimeData* data);
// Whether a paste of `data` should move: the copied-files format says "cut".
bool offeredAsCut(const QMimeData* data);

}  // namespace kv
