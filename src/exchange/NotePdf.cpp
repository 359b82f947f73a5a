#include "exchange/NotePdf.h"

namespace kv::exchange {

// Stands in until the PDF writer lands.
Status writeNotePdf(const NotePdfSource&, const QString& path) {
    return Error(ErrorCode::Unsupported, QStringLiteral("PDF output is not available")).withPath(path);
}

}  // namespace kv::exchange
