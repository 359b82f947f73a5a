#include "attachments/SelectProgramDialog.h"

#include "attachments/AttachTempFiles.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"

#include <QFileDialog>
#include <QFileInfo>

namespace kv {

Status SelectProgramAndOpen(QWidget* parent, AttachTempFiles& files, AttachId id, const QString& name) {
    const QString program =
        QFileDialog::getOpenFileName(parent, i18n::asTitle(i18n::own(i18n::OwnText::SelectProgram)));
    if (program.isEmpty() || !QFileInfo(program).isFile())
        return makeError(Cancelled, QStringLiteral("Cancelled."));
    // The path is quoted so that the command line splits it as one program name.
    auto opened =
        files.OpenAttachExternally(id, name, QStringLiteral("\"%1\" \"%2\"").arg(program, QStringLiteral("%1")));
    if (!opened)
        return opened.error();
    return {};
}

}  // namespace kv
