#pragma once
// The selected branches of a knowledge base compiled into one HTML Help file (.chm): the pages,
// the contents and the project are written into a private temporary folder, compiled there by
// chmcmd (run as a process, no shell), and the result copied over the target. The temporary
// folder is removed on every way out; Cancel stops the walk or kills the compiler, and the target
// is then left as it was.

#include "common/Result.h"
#include "exchange/SitePages.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace kv {
class KnowledgeBase;
class Progress;
}  // namespace kv

namespace kv::exchange {

struct ChmRequest {
    QString targetPath;
    QString title;
    QList<qint64> exportList;  // RootNodeId: everything
    int lcid = 0x0409;
    bool utf8Pages = false;  // off: pages in the locale's code page
    int threads = 0;
};

struct ChmReport {
    int topics = 0;
    QList<NodeFailure> failures;
    QStringList log;          // the compiler's output lines
    QByteArray cMap;          // the help ids as a C header
    QStringList pascalLines;  // the constants of the Pascal unit
};

// The compiler's path, empty when it is not installed.
QString chmCompilerPath();

// Cancelled when the user cancelled; on a failed compile the error's message holds the log.
Result<ChmReport> exportChm(KnowledgeBase& kb, const ChmRequest& request, Progress& progress);

// The Pascal unit of a report, named after the file it is written to.
QByteArray pascalUnit(const ChmReport& report, const QString& path);

}  // namespace kv::exchange
