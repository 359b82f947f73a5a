// The temporary-file round trip: private copies, programs started with argument lists, the way
// back into the store, clean-up, and the "Open external with" list from .desktop files.

#include "AttachFixture.h"

#include "attachments/AttachTempFiles.h"
#include "attachments/OpenWithList.h"
#include "store/DayCount.h"
#include "support/StoreAccess.h"

#include <QRegularExpression>

using namespace kv;
using namespace kv::test;

namespace {

// Gives each test a private temp folder and replaces program start and system open with recorders,
// so no real program runs.
class AttachTempFilesTest : public AttachFixture {
protected:
    void SetUp() override {
        AttachFixture::SetUp();
        QDir().mkpath(dir.file(QStringLiteral("tmp")));
        temp.setTempFolder(dir.file(QStringLiteral("tmp")));
        // Records every launch and fails only for the program "missing-program".
        temp.setLauncher([this](const QString& program, const QStringList& arguments) {
            started.append({program, arguments});
            return program != QLatin1String("missing-program");
        });
        // Records the local path of every URL handed to the system opener.
        temp.setOpener([this](const QUrl& url) {
            opened << url.toLocalFile();
            return true;
        });
    }

    // Attaches bytes under a given name; a failure is reported and yields id 0.
    AttachId attach(const QString& name, const QByteArray& bytes) {
        auto id = store.AttachFile(note, 0, writeFile(QStringLiteral("src/") + name, bytes));
        EXPECT_TRUE(id);
        return id.valueOr(0);
    }

    AttachTempFiles temp{store};
    QList<QPair<QString, QStringList>> started;
    QStringList opened;
};

}  // namespace

TEST_F(AttachTempFilesTest, ExternalCopiesArePrivateAndProgramsGetArgumentLists) {
    const AttachId a = attach(QStringLiteral("same name.txt"), "first");
    prompt.takeProposal = true;
    const AttachId b = attach(QStringLiteral("same name.txt"), "second");
    // Direct SQL gives b the same name as a, so two records share one name.
    ASSERT_TRUE(kv::test::database(kb).run("UPDATE ATTACH SET NAME = 'same name.txt' WHERE ID = ?1", b));

    // "%1" replaced once, inside its quotes, never through a shell: `; rm` stays an argument.
    auto first = temp.OpenAttachExternally(a, QStringLiteral("same name.txt"),
                                           QStringLiteral("viewer --open \"%1\" %1 ; rm -rf x"));
    ASSERT_TRUE(first) << qPrintable(first.error().message);
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started[0].first, QStringLiteral("viewer"));
    EXPECT_EQ(started[0].second,
              (QStringList{QStringLiteral("--open"), *first, QStringLiteral("%1"), QStringLiteral(";"),
                           QStringLiteral("rm"), QStringLiteral("-rf"), QStringLiteral("x")}));
    EXPECT_EQ(readFile(*first), QByteArray("first"));
    EXPECT_EQ(QFileInfo(*first).permissions() & 0x0077, 0);  // nothing for group or others
    EXPECT_EQ(QFileInfo(temp.runFolderPath()).permissions() & 0x0077, 0);
    // The copy gets the record's modified time.
    EXPECT_EQ(QFileInfo(*first).lastModified(), fromDayCount((*store.GetAttach(a))->modified));

    // Equal names live in their own identifier folders; no command line asks the system.
    auto second = temp.OpenAttachExternally(b, QStringLiteral("same name.txt"), QString());
    ASSERT_TRUE(second);
    // Equal names still get different paths.
    EXPECT_NE(*first, *second);
    EXPECT_EQ(opened, QStringList{*second});
    EXPECT_EQ(readFile(*second), QByteArray("second"));

    // Opening again replaces the earlier copy.
    ASSERT_TRUE(temp.OpenAttachExternally(a, QStringLiteral("same name.txt"), QStringLiteral("viewer")));
    EXPECT_EQ(started.last().second, QStringList());

    // A program that does not start leaves no copy behind.
    auto failed = temp.OpenAttachExternally(a, QStringLiteral("same name.txt"), QStringLiteral("missing-program %1"));
    EXPECT_FALSE(failed);
    EXPECT_FALSE(QFileInfo::exists(*first));

    // Declining writes nothing.
    temp.setConfirm([] { return false; });
    auto declined = temp.OpenAttachExternally(a, QStringLiteral("same name.txt"), QString());
    EXPECT_EQ(declined.error().code, Cancelled);
    EXPECT_FALSE(QFileInfo::exists(*first));

    // An empty result comes back and the run folder itself is removed.
    EXPECT_TRUE(temp.CleanUpRunFolder().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(temp.runFolderPath()));
}

TEST_F(AttachTempFilesTest, ViewerCopyGoesBackIntoTheStore) {
    const AttachId id = attach(QStringLiteral("doc.odt"), "old content");
    auto copy = temp.ExtractToTempFile(id, QStringLiteral("doc.odt"));
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->endsWith(QStringLiteral(".odt")));
    // Six characters before the kept ".odt" extension.
    EXPECT_EQ(QFileInfo(*copy).fileName().size(), 6 + 4);
    EXPECT_EQ(readFile(*copy), QByteArray("old content"));
    EXPECT_EQ(QFileInfo(*copy).permissions() & 0x0077, 0);
    {
        QFile file(*copy);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("edited by the viewer");
    }
    // The edited copy replaces the stored content and the copy is then deleted.
    ASSERT_TRUE(temp.SaveBackFromTempFile(id, QStringLiteral("doc.odt"), *copy));
    EXPECT_FALSE(QFileInfo::exists(*copy));
    EXPECT_EQ(content(id), QByteArray("edited by the viewer"));

    const QString unique = MakeUniqueTempName(dir.path(), QStringLiteral("p"), QStringLiteral(".x"));
    // A unique name is the prefix, six uppercase hex digits, then the extension.
    EXPECT_TRUE(QFileInfo(unique).fileName().contains(QRegularExpression(QStringLiteral("^p[0-9A-F]{6}\\.x$"))));
}

TEST(OpenWithList, DesktopFilesForTheTypeWithDefaultsFirst) {
    TempDir dir;
    auto write = [&](const QString& name, const QByteArray& text) {
        QDir().mkpath(QFileInfo(dir.file(name)).absolutePath());
        QFile file(dir.file(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    // Only zed and alpha should survive: gone fails its TryExec check, images handles another
    // type, missing names an unknown program, and removed is dropped through mimeapps.list.
    write(QStringLiteral("apps/zed.desktop"),
          "[Desktop Entry]\nType=Application\nName=Zed Editor\nExec=cat --zed %F\nMimeType=text/plain;\n");
    write(QStringLiteral("apps/alpha.desktop"),
          "[Desktop Entry]\nType=Application\nName=Alpha\nExec=\"cat\" %u %%\nMimeType=text/x-csrc;text/plain;\n");
    write(
        QStringLiteral("apps/gone.desktop"),
        "[Desktop Entry]\nType=Application\nName=Gone\nExec=cat\nTryExec=no-such-program-here\nMimeType=text/plain;\n");
    write(QStringLiteral("apps/images.desktop"),
          "[Desktop Entry]\nType=Application\nName=Images\nExec=cat %f\nMimeType=image/png;\n");
    write(QStringLiteral("apps/missing.desktop"),
          "[Desktop Entry]\nType=Application\nName=Missing\nExec=no-such-program-here %f\nMimeType=text/plain;\n");
    write(QStringLiteral("apps/removed.desktop"),
          "[Desktop Entry]\nType=Application\nName=Removed\nExec=cat %f\nMimeType=text/plain;\n");
    write(QStringLiteral("mimeapps.list"),
          "[Default Applications]\ntext/plain=zed.desktop;\n[Removed Associations]\ntext/plain=removed.desktop;\n");

    // The first list holds application folders, the second holds mimeapps.list files.
    OpenWithDirs dirs{{dir.file(QStringLiteral("apps"))}, {dir.file(QStringLiteral("mimeapps.list"))}};
    // The upper-case ".TXT" still maps to text/plain.
    const QList<OpenWithEntry> list = BuildOpenWithList(QStringLiteral("notes.TXT"), dirs);
    QStringList names;
    for (const OpenWithEntry& entry : list)
        names << entry.displayName;
    // Zed is the default for text/plain and so comes first, ahead of Alpha.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Zed Editor"), QStringLiteral("Alpha")}));
    ASSERT_EQ(list.size(), 2);
    // The %F field code becomes a quoted "%1".
    EXPECT_EQ(list[0].commandLine, QStringLiteral("cat --zed \"%1\""));
    // The program is found on the search path.
    EXPECT_TRUE(list[0].programPath.endsWith(QStringLiteral("/cat")));
    // %u becomes a quoted "%1" and %% becomes a single %.
    EXPECT_EQ(list[1].commandLine, QStringLiteral("\"cat\" \"%1\" %"));
    // A C source is plain text too.
    EXPECT_EQ(BuildOpenWithList(QStringLiteral("main.c"), dirs).size(), 2);
}

TEST(OpenWithList, CommandLinesBecomeArgumentLists) {
    struct Case {
        const char* command;
        // Commands are split into words with quotes removed; the first "%1" becomes the path as
        // one argument even with its space, and any later "%1" stays literal.
        QStringList expected;  // program first
    } cases[] = {
        {"prog \"%1\"", {"prog", "/t/a b.txt"}},
        {"prog", {"prog"}},
        {"prog %1 %1", {"prog", "/t/a b.txt", "%1"}},
        {"\"/opt/my prog/run\" -x --file=%1", {"/opt/my prog/run", "-x", "--file=/t/a b.txt"}},
        {"prog $(whoami) `id` | cat", {"prog", "$(whoami)", "`id`", "|", "cat"}},
    };
    for (const Case& c : cases) {
        const auto call = CommandForFile(QString::fromUtf8(c.command), QStringLiteral("/t/a b.txt"));
        ASSERT_TRUE(call);
        EXPECT_EQ(QStringList{call->program} + call->arguments, c.expected) << c.command;
    }
    // A blank command yields no call at all.
    EXPECT_FALSE(CommandForFile(QStringLiteral("   "), QStringLiteral("x")));
}
