#pragma once
// Looks at a produced PDF with qpdf's and poppler's own programs, and at its annotations with
// the qpdf library.

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace kv::test {

struct ProgramRun {
    int exitCode = -1;
    QByteArray out;
};

inline ProgramRun runProgram(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAllStandardOutput() + process.readAllStandardError()};
}

inline bool haveProgram(const char* name) {
    return !QStandardPaths::findExecutable(QLatin1String(name)).isEmpty();
}

// qpdf --check: exit 0 (clean) or 3 (warnings only) and no error reported.
inline bool qpdfChecks(const QString& pdf, const QString& password = {}) {
    QStringList args{QStringLiteral("--check")};
    if (!password.isEmpty())
        args << QStringLiteral("--password=") + password;
    const ProgramRun run = runProgram(QStringLiteral("qpdf"), args << pdf);
    return run.exitCode == 0 && run.out.contains("No syntax or stream encoding errors");
}

// qpdf --json restricted to one key ("outlines", "attachments", "encrypt", "pages").
inline QJsonObject qpdfJson(const QString& pdf, const QString& key, const QString& password = {}) {
    QStringList args{QStringLiteral("--json=2"), QStringLiteral("--json-key=") + key};
    if (!password.isEmpty())
        args << QStringLiteral("--password=") + password;
    QProcess process;
    process.start(QStringLiteral("qpdf"), args << pdf);
    process.waitForFinished(60000);
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

// The text of one page (1-based) as pdftotext reads it.
inline QString pageText(const QString& pdf, int page, const QString& password = {}) {
    QStringList args{QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page)};
    if (!password.isEmpty())
        args << QStringLiteral("-upw") << password;
    return QString::fromUtf8(runProgram(QStringLiteral("pdftotext"), args << pdf << QStringLiteral("-")).out);
}

}  // namespace kv::test
