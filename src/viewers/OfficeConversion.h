#pragma once
// Office documents (Word, spreadsheets and their open counterparts) shown as PDF: LibreOffice
// converts a private copy in a temporary folder of its own, with a user profile of its own so
// that a running LibreOffice is not disturbed. The conversion can be cancelled and has a time
// limit; the process is killed then.

#include "common/Result.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace kv {

// The converter program, empty when LibreOffice is not installed.
QString officeConverterPath();
// Whether the installed LibreOffice has the module that reads a kind of document ("sw" for
// text documents, "sc" for spreadsheets): its core alone converts nothing.
bool officeModulePresent(const QString& module);

struct OfficeConversionOptions {
    int timeoutMs = 120000;
    // Called while the converter runs (about ten times a second); true cancels.
    std::function<bool()> cancelled;
};

// The document's bytes (of the kind its name tells) converted to PDF.
Result<QByteArray> convertOfficeToPdf(const QByteArray& bytes, const QString& name,
                                      const OfficeConversionOptions& options = {});

}  // namespace kv
