#pragma once
// The OK and Cancel buttons of a dialog in the current language, wired to accept and reject.

class QDialog;
class QDialogButtonBox;

namespace kv::i18n {

QDialogButtonBox* OkCancelButtons(QDialog* dialog);

}  // namespace kv::i18n
