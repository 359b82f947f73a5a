#pragma once
// What a window shows for an error: built from its code and its context in the user's language.
// The store keeps to codes and English; the translation happens here, where the error is shown.

#include "common/Error.h"

#include <QString>

namespace kv::i18n {

// The caption for `error`, led by the file or attachment it concerns; the error's own message
// for a code without a caption of its own.
QString errorText(const Error& error);

}  // namespace kv::i18n
