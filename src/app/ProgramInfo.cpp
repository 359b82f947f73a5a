/*
 * Holds the fixed texts for --help and --version and picks one of them from the arguments. Nothing
 * here needs a window or an application object.
 */
#include "app/ProgramInfo.h"

namespace kv {

QString programHelpText() {
    // The whole help is one literal, so changing an option means changing this text as well as the
    // code that parses it.
    return QStringLiteral(
        "Usage: kelvora [FILE.kvr] [-id NODE] [-file FILE.kvr]\n"
        "Kelvora is a desktop knowledge base: one .kvr file holds a tree of folders and\n"
        "rich-text notes, each note with folders of attached files.\n"
        "\n"
        "Options:\n"
        "  FILE.kvr            open this knowledge base; a path that does not exist yet\n"
        "                      creates a new knowledge base there\n"
        "  -file FILE.kvr      open this knowledge base (an existing file)\n"
        "  -id NODE            select the folder or note with this id once the file is open\n"
        "  -IDNODE             the same, written as one word\n"
        "  -h, --help          display this help and exit\n"
        "  --version           output version information and exit\n"
        "\n"
        "Without a file, Kelvora opens the last file or shows its start window, as set in\n"
        "the File menu. When the file is already open in another Kelvora window, that\n"
        "window comes to the front (and selects NODE) instead of a second one opening.\n"
        "\n"
        "Files:\n"
        "  ~/.config/Kelvora/Kelvora.ini  the settings\n"
        "  PREFIX/share/kelvora/          language tables, help and example files, where\n"
        "                                 PREFIX/bin holds the program (/usr when installed\n"
        "                                 as a package)\n"
        "\n"
        "Encrypted knowledge bases ask for their password in a window; kvrtool(1) works on\n"
        "the same files from the command line.\n");
}

QString programVersionText() {
    // KV_VERSION has to expand to a string literal, because it is joined to the surrounding
    // literals when compiling.
    return QStringLiteral("kelvora " KV_VERSION "\n");
}

std::optional<QString> programInfoRequest(const QStringList& args) {
    // contains matches whole arguments exactly and at any position, so "-help" or "--HELP" are not
    // requests, while "notes.kvr --version" still prints the version.
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h")))
        return programHelpText();
    if (args.contains(QStringLiteral("--version")))
        return programVersionText();
    // An empty result tells the caller to go on and start the program.
    return std::nullopt;
}

}  // namespace kv
