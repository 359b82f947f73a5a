/*
 * Gets the password for a command-line run and opens an existing knowledge base with it.
 * suppliedPassword reads one line of stdin through readStdinLine at most once per process and
 * caches it, and otherwise takes KVR_PASSWORD. openExisting hands that password to the knowledge
 * base through an OpenPrompts callback that answers only the first request. It then turns the
 * open's error codes into one-line messages and refuses a read-only file when the purpose is
 * writing. The CliArgs overload is the usual entry; the other takes an explicit password and can
 * approve a repair without asking.
 */
#include "cli/CliOpen.h"

#include <QFileInfo>

#include <cstdio>
#include <string>

namespace kv::cli {

// Reads one byte at a time and stops at the newline, so the next call starts on the following line
// of stdin.
std::optional<QString> readStdinLine() {
    std::string line;
    int c = 0;
    // any tells an empty line from the end of input: "\n" alone gives an empty QString, while no
    // bytes at all give nullopt.
    bool any = false;
    while ((c = std::fgetc(stdin)) != EOF) {
        any = true;
        if (c == '\n')
            break;
        line.push_back(char(c));
    }
    if (!any)
        return std::nullopt;
    // Drops a trailing CR, so "secret\r\n" yields "secret".
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    QString text = QString::fromUtf8(line.data(), qsizetype(line.size()));
    // Overwrites the string's bytes once they are converted, so the password does not stay in that
    // buffer.
    std::fill(line.begin(), line.end(), '\0');
    return text;
}

std::optional<QString> suppliedPassword(const CliArgs& args) {
    // Function-level statics: stdin is read once per process, and later calls get the cached
    // value, including a nullopt from empty input.
    static std::optional<QString> fromStdin;
    static bool stdinRead = false;
    if (args.has(QStringLiteral("--password-stdin"))) {
        if (!stdinRead) {
            stdinRead = true;
            fromStdin = readStdinLine();
        }
        return fromStdin;
    }
    // Used only without --password-stdin; an empty KVR_PASSWORD counts as no password.
    const QByteArray env = qgetenv("KVR_PASSWORD");
    if (!env.isEmpty())
        return QString::fromUtf8(env);
    return std::nullopt;
}

bool openExisting(KnowledgeBase& kb, const QString& path, const std::optional<QString>& password, OpenFor purpose,
                  bool repairIfDamaged) {
    if (!QFileInfo::exists(path)) {
        fail(path, QStringLiteral("no such file"));
        return false;
    }
    // The lambda captures passwordAsked and password by reference. It is called only inside
    // OpenKnowledgeBase, while this frame is still live.
    bool passwordAsked = false;
    OpenPrompts prompts;
    prompts.askPassword = [&](const QString&) -> std::optional<QString> {
        // One try: a second request means the supplied password was wrong.
        if (passwordAsked)
            return std::nullopt;
        passwordAsked = true;
        return password;
    };
    if (repairIfDamaged)
        prompts.askRepair = [](const QString&) { return true; };
    Status opened = kb.OpenKnowledgeBase(path, prompts);
    if (!opened) {
        // A cancel after the supplied password was used means it was refused. With no password at
        // all, the message is "a password is needed" even though the prompt ran.
        if (opened.error().code == PasswordCancelled)
            fail(path,
                 passwordAsked && password ? QStringLiteral("wrong password") : QStringLiteral("a password is needed"));
        else if (opened.error().code == Busy)  // the program keeps its file locked while open
            fail(path, QStringLiteral("the file is open in Kelvora (or another program); close it there first"));
        else
            fail(opened.error());
        return false;
    }
    // Checked after a successful open, because the read-only state is known only once the file is
    // open.
    if (purpose == OpenFor::Writing && kb.isReadOnly()) {
        fail(path, QStringLiteral("the knowledge base is read-only"));
        return false;
    }
    return true;
}

// Never repairs a damaged file.
bool openExisting(KnowledgeBase& kb, const QString& path, const CliArgs& args, OpenFor purpose) {
    return openExisting(kb, path, suppliedPassword(args), purpose, false);
}

}  // namespace kv::cli
