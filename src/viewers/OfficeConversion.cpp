/*
 * Finds the soffice program on the search path and converts office documents with it in a blocking
 * loop. A document's bytes are copied into a fresh temporary folder under a fixed base name, the
 * converter runs headless with a profile inside that folder, and the resulting PDF is read back.
 * The temporary folder and everything in it go away when the function returns.
 */
#include "viewers/OfficeConversion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace kv {

QString officeConverterPath() {
    // Searches the PATH; an empty string means no soffice was found.
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

bool officeModulePresent(const QString& module) {
    const QString program = officeConverterPath();
    if (program.isEmpty())
        return false;
    // The canonical path resolves links, so the module file is looked for next to the real
    // program, not next to a link to it.
    const QDir folder = QFileInfo(QFileInfo(program).canonicalFilePath()).absoluteDir();
    // For example, the module "sw" is present when libswlo.so exists in that folder.
    return QFileInfo::exists(folder.filePath(QStringLiteral("lib%1lo.so").arg(module)));
}

Result<QByteArray> convertOfficeToPdf(const QByteArray& bytes, const QString& name,
                                      const OfficeConversionOptions& options) {
    const QString program = officeConverterPath();
    if (program.isEmpty())
        return makeError(Unsupported, QStringLiteral("LibreOffice (soffice) is not installed"));
    QTemporaryDir work;
    if (!work.isValid())
        return makeError(Failed, work.errorString());
    // The copy keeps only the extension of the name: the converter goes by it.
    const QString suffix = QFileInfo(name).suffix();
    // A name "report.docx" gives "document.docx", and a name without an extension gives just
    // "document".
    const QString input = work.filePath(QStringLiteral("document") + (suffix.isEmpty() ? QString() : u'.' + suffix));
    QFile copy(input);
    // A short write also counts as a failure.
    if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size())
        return makeError(Failed, input + QStringLiteral(": ") + copy.errorString());
    copy.close();

    QProcess converter;
    converter.setProcessChannelMode(QProcess::MergedChannels);
    converter.start(program,
                    {QStringLiteral("-env:UserInstallation=") +
                         QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString(),
                     QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                     QStringLiteral("pdf"), QStringLiteral("--outdir"), work.filePath(QStringLiteral("out")), input});
    if (!converter.waitForStarted())
        return makeError(Failed, program + QStringLiteral(": ") + converter.errorString());
    // The wait runs in 100 ms slices, and waited counts only the slices: with the default 120000
    // ms the process is stopped after 1200 of them. Cancellation is checked once per slice.
    int waited = 0;
    while (!converter.waitForFinished(100)) {
        waited += 100;
        const bool cancel = options.cancelled && options.cancelled();
        if (cancel || waited >= options.timeoutMs) {
            converter.kill();
            // Waiting after the kill lets the process end before the temporary folder is removed.
            converter.waitForFinished();
            return cancel ? makeError(Cancelled, QStringLiteral("Conversion cancelled"))
                          : makeError(Failed, QStringLiteral("The conversion took too long"));
        }
    }
    // The converter names its output after the input's base name, which is why the path is fixed.
    QFile pdf(work.filePath(QStringLiteral("out/document.pdf")));
    // A crash or a missing PDF counts as failure, and the merged console output becomes part of
    // the message.
    if (converter.exitStatus() != QProcess::NormalExit || !pdf.open(QIODevice::ReadOnly)) {
        return makeError(Failed, QStringLiteral("The document could not be converted: ") +
                                     QString::fromLocal8Bit(converter.readAll()).trimmed());
    }
    return pdf.readAll();
}

}  // namespace kv
