// kvrtool commands on note text: cat (print a note's body) and put (replace it).

#include "cli/CliCommand.h"
#include "cli/CliOpen.h"
#include "editor/note/NoteBody.h"
#include "editor/note/NoteRtf.h"
#include "editor/note/NoteText.h"
#include "editor/note/PictureFiles.h"
#include "editor/note/SourceLimits.h"

#include <QFile>

namespace kv::cli {
namespace {

// Accepts only a whole number above zero: "12" gives 12, while "0", "-3", "12a" or a number beyond
// the qint64 range give nullopt.
std::optional<qint64> nodeIdArg(const QString& text) {
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    return ok && id > 0 ? std::optional<qint64>(id) : std::nullopt;
}

int catCommand(const CliArgs& args) {
    const QString path = args.positional.at(0);
    const auto id = nodeIdArg(args.positional.at(1));
    if (!id)
        return fail(path, QStringLiteral("'%1' is not a node id").arg(args.positional.at(1)));
    // The three format flags are added up as ints; more than one fails, and none means plain text.
    if (int(args.has(QStringLiteral("--html"))) + args.has(QStringLiteral("--text")) +
            args.has(QStringLiteral("--rtf")) >
        1)
        return fail(path, QStringLiteral("choose one of --html, --text and --rtf"));
    const QString pictures = args.value(QStringLiteral("--with-pictures"));
    // --with-pictures needs both a non-empty DIR and --html.
    if (args.has(QStringLiteral("--with-pictures")) && (!args.has(QStringLiteral("--html")) || pictures.isEmpty()))
        return fail(path, QStringLiteral("--with-pictures DIR goes with --html"));
    KnowledgeBase kb;
    if (!openExisting(kb, path, args, OpenFor::Reading))
        return ExitFailure;
    // blob is the stored note text, and each output format below is made from it.
    auto blob = editor::ReadNoteText(kb, *id);
    if (!blob)
        return fail(path, blob.error().message);
    if (args.has(QStringLiteral("--rtf"))) {
        // RTF output is built from kb as well as the blob and is printed without the picture step.
        const Result<QByteArray> rtf = editor::NoteBodyRtf(kb, *blob);
        if (!rtf)
            return fail(path, QStringLiteral("An error occurred. The Document was not loaded."));
        printOut(QString::fromLatin1(*rtf));  // RTF is written as ASCII
        return ExitOk;
    }
    // The bool chooses HTML over plain text; a failed conversion gets the same message as a failed
    // RTF.
    auto body = editor::NoteBodyText(*blob, args.has(QStringLiteral("--html")));
    if (!body)
        return fail(path, QStringLiteral("An error occurred. The Document was not loaded."));
    if (!pictures.isEmpty()) {
        // Writes the pictures into DIR and returns a body rewritten for them, which takes the
        // place of the body that is printed.
        auto rewritten = editor::WritePicturesBeside(kb, *body, pictures);
        if (!rewritten)
            return fail(path, rewritten.error().message);
        body = std::move(*rewritten);
    }
    printOut(*body);
    return ExitOk;
}

int putCommand(const CliArgs& args) {
    const QString path = args.positional.at(0);
    const auto id = nodeIdArg(args.positional.at(1));
    if (!id)
        return fail(path, QStringLiteral("'%1' is not a node id").arg(args.positional.at(1)));
    // Maps each input option to a source kind. --rtf carries Html, which matters only for the size
    // check, because RTF content goes through NoteBlobFromRtf.
    const struct {
        const char* option;
        editor::NoteSourceKind kind;
    } sources[] = {{"--html", editor::NoteSourceKind::Html},
                   {"--text", editor::NoteSourceKind::PlainText},
                   {"--markdown", editor::NoteSourceKind::Markdown},
                   {"--rtf", editor::NoteSourceKind::Html}};
    QString source;
    editor::NoteSourceKind kind = editor::NoteSourceKind::PlainText;
    int given = 0;
    const bool rtf = args.has(QStringLiteral("--rtf"));
    // Every option given is counted, and the last one found sets source and kind; two options make
    // given 2, which fails below.
    for (const auto& s : sources) {
        if (args.has(QString::fromLatin1(s.option))) {
            ++given;
            source = args.value(QString::fromLatin1(s.option));
            kind = s.kind;
        }
    }
    if (given != 1 || source.isEmpty())
        return fail(path, QStringLiteral("give exactly one of --html F, --text F, --markdown F, --rtf F"));
    // The source file is opened and its size is checked against the limit for its kind before it
    // is read, all before the knowledge base is opened, so a bad input file leaves the knowledge
    // base untouched.
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        return fail(source, file.errorString());
    if (Status size = editor::checkSourceSize(file.size(), kind); !size)
        return fail(source, size.error().message);
    const QByteArray content = file.readAll();

    KnowledgeBase kb;
    if (!openExisting(kb, path, args, OpenFor::Writing))
        return ExitFailure;
    // The current note is read first because the new blob is built from it, which keeps the
    // header, footer and settings the help promises.
    auto current = editor::ReadNoteText(kb, *id);
    if (!current)
        return fail(path, current.error().message);
    // A damaged note is left as it is: replacing it would throw away what a repair might save.
    auto blob = rtf ? editor::NoteBlobFromRtf(kb, *id, *current, content)
                    : editor::NoteBlobFromFileContent(*current, content, kind);
    if (!blob) {
        // A Damaged error is reported against the knowledge base path; any other error is reported
        // against the source file.
        if (blob.error().code == Damaged)
            return fail(path, QStringLiteral("An error occurred. The Document was not loaded."));
        return fail(source, blob.error().message);
    }
    if (Status written = editor::WriteNoteText(kb, *id, *blob); !written)
        return fail(path, written.error().message);
    return ExitOk;
}

// --with-pictures takes a value and --html, --text and --rtf are flags; FILE and ID are both
// required.
const CliRegistrar cat{{QStringLiteral("cat"),
                        QStringLiteral("FILE ID [--html [--with-pictures DIR]|--text|--rtf]"),
                        QStringLiteral("Prints the body of a note as plain text (default), HTML or RTF; with "
                                       "--with-pictures its attached pictures are written into DIR."),
                        {QStringLiteral("--with-pictures")},
                        {QStringLiteral("--html"), QStringLiteral("--text"), QStringLiteral("--rtf")},
                        2,
                        2,
                        catCommand}};
// Each of the four input options takes a file path as its value.
const CliRegistrar put{
    {QStringLiteral("put"),
     QStringLiteral("FILE ID (--html F | --text F | --markdown F | --rtf F)"),
     QStringLiteral("Replaces the body of a note, keeping its header, footer and settings; the "
                    "pictures of an RTF file become attachments of the note."),
     {QStringLiteral("--html"), QStringLiteral("--text"), QStringLiteral("--markdown"), QStringLiteral("--rtf")},
     {},
     2,
     2,
     putCommand}};

}  // namespace
}  // namespace kv::cli
