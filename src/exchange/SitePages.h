#pragma once
// Writes the pages of an export on worker threads: the caller reads each note's stored text
// (the connection belongs to its thread) and hands it over; the workers convert and write
// "<folder>/<id>.html". A full queue makes add() wait, so memory stays bounded whatever the size
// of the export. Failures are collected per note, never shown one by one.

#include "exchange/ExportLinks.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace kv::exchange {

// Why one note got no page.
enum class PageFailure { NoContent, NotLoaded, NotWritten };

struct NodeFailure {
    qint64 nodeId = 0;
    QString name;
    PageFailure reason = PageFailure::NotLoaded;
    QString detail;  // the cause in plain English
};

struct PageJob {
    qint64 nodeId = 0;
    QString name;
    std::optional<QByteArray> blob;  // nullopt: the node has no content row
};

class SitePageWriter {
public:
    // `folders` says where attachments and copied pictures go; threads 0: one per core.
    SitePageWriter(QString folder, ExportFolders folders, int threads = 0);
    ~SitePageWriter();
    SitePageWriter(const SitePageWriter&) = delete;
    SitePageWriter& operator=(const SitePageWriter&) = delete;

    void add(PageJob job);
    // Waits until every page handed over is written.
    void finish();

    // After finish(): the attachments the pages name (each once, in the order first met), the
    // failures by node order, and how many pages were written.
    QList<AttachmentRef> attachments() const;
    QList<NodeFailure> failures() const;
    int pagesWritten() const;

private:
    struct Shared;
    std::unique_ptr<Shared> m_shared;
};

// One page on the calling thread: converts and writes `<folder>/<id>.html`; nullopt on success.
std::optional<NodeFailure> writeExportPage(const PageJob& job, const QString& folder, const ExportFolders& folders,
                                           QList<AttachmentRef>& referenced);

}  // namespace kv::exchange
