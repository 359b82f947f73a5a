#pragma once
// "Select program": lets the user pick a program file and opens an attachment with it through
// the temporary-file round trip.

#include "attachments/AttachTypes.h"
#include "common/Result.h"

class QWidget;

namespace kv {

class AttachTempFiles;

// Cancelled when no program was chosen; otherwise the result of OpenAttachExternally with the
// command line "<program>" "%1".
Status SelectProgramAndOpen(QWidget* parent, AttachTempFiles& files, AttachId id, const QString& name);

}  // namespace kv
