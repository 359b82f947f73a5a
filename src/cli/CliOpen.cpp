#include "cli/CliOpen.h"

#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

namespace kv::cli {

std::optional<QString> suppliedPassword(const CliArgs& args)
{
    static std::optional<QString> fromStdin;
    static bool stdinRead = false;
    if (args.has(QStringLiteral("--password-stdin"))) {
        if (!stdinRead) {
            stdinRead = true;
            QTextStream in(stdin);
            fromStdin = in.readLine();
        }
        return fromStdin;
    }
    const QByteArray env = qgetenv("KVR_PASSWORD");
    if (!env.isEmpty())
        return QString::fromUtf8(env);
    return std::nullopt;
}

bool openExisting(KnowledgeBase& kb, const QString& path, const CliArgs& args, OpenFor purpose)
{
    if (!QFileInfo::exists(path)) {
        fail(path, QStringLiteral("no such file"));
        return false;
    }
    bool passwordAsked = false;
    OpenPrompts prompts;
    prompts.askPassword = [&](const QString&) -> std::optional<QString> {
        // One try: a second request means the supplied password was wrong.
        if (passwordAsked)
            return std::nullopt;
        passwordAsked = true;
        return suppliedPassword(args);
    };
    Status opened = kb.OpenKnowledgeBase(path, prompts);
    if (!opened) {
        if (opened.error().code == PasswordCancelled)
            fail(path, passwordAsked ? QStringLiteral("wrong password") : QStringLiteral("a password is needed"));
        else
            fail(opened.error());
        return false;
    }
    if (purpose == OpenFor::Writing && kb.isReadOnly()) {
        fail(path, QStringLiteral("the knowledge base is read-only"));
        return false;
    }
    return true;
}

}  // namespace kv::cli
