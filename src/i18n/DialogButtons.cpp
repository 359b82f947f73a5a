/*
 * Creates OK and Cancel buttons parented to the dialog, captions them through cmd, and connects
 * them so OK accepts and Cancel rejects. The caller only needs to put the box in a layout.
 */
#include "i18n/DialogButtons.h"

#include "i18n/Translator.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace kv::i18n {

QDialogButtonBox* OkCancelButtons(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(cmd(299));
    buttons->button(QDialogButtonBox::Cancel)->setText(cmd(300));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

}  // namespace kv::i18n
