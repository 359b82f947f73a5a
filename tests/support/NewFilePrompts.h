#pragma once
// The answers a test gives when it creates a knowledge base: no password, or the given password
// and cipher.

#include "store/KnowledgeBase.h"

namespace kv::test {

inline OpenPrompts newFilePrompts(const QString& password = {}, int cipher = 1) {
    OpenPrompts prompts;
    prompts.askNewPassword = [=](const QString&) { return std::optional<NewPassword>(NewPassword{password, cipher}); };
    return prompts;
}

}  // namespace kv::test
