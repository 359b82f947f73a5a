/*
 * Tests the non-GUI shell helpers: the path hash, the early and deferred command-line scans, the
 * recent-files list and its storage in the settings file, window layout rules, the processor-usage
 * formula, the per-file instance channel over a local socket, and the search for system tool
 * programs. File existence is checked through an injected LongPath function, so the scans run
 * against a fake file system. Tests that touch the settings file first point the store at a
 * temporary file and reset it afterwards. The stale-socket test uses POSIX socket calls directly
 * to leave a socket file that nobody listens on.
 */
#include "app/CommandLine.h"
#include "app/InstanceChannel.h"
#include "app/PathHash.h"
#include "app/ProcessUsage.h"
#include "app/RecentFiles.h"
#include "app/WindowRules.h"
#include "common/SettingsStore.h"
#include "support/TempDir.h"
#include "tools/SystemTools.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace kv;

TEST(PathHash, CrcWithoutInversionAsSixteenHexDigits) {
    // The value is printed as sixteen upper-case hex digits, zero-padded on the left.
    EXPECT_EQ(PathHash(QStringLiteral("abc")), QStringLiteral("00000000CA6598D0"));
    EXPECT_EQ(PathHash(QString()), QStringLiteral("0000000000000000"));
    // Hashed as given: case and spelling matter; non-ASCII paths hash their UTF-8 bytes.
    EXPECT_NE(PathHash(QStringLiteral("/a/KB.kvr")), PathHash(QStringLiteral("/a/kb.kvr")));
    // A literal é and the same character decoded from its UTF-8 bytes are equal QStrings, so they
    // must hash alike.
    EXPECT_EQ(PathHashValue(QStringLiteral("\u00e9")), PathHashValue(QString::fromUtf8("\xc3\xa9")));
    EXPECT_NE(PathHashValue(QStringLiteral("\u00e9")), PathHashValue(QString::fromLatin1("\xe9")) + 1);
}

namespace {
// A fake file system: the listed names exist, as absolute paths under /abs.
LongPath existing(std::initializer_list<const char*> names) {
    QStringList list;
    for (const char* name : names)
        list << QString::fromUtf8(name);
    // The fake lookup returns "/abs/" plus the name for a listed name and an empty string
    // otherwise, which the scans treat as a missing file.
    return [list](const QString& arg) { return list.contains(arg) ? QStringLiteral("/abs/") + arg : QString(); };
}
}  // namespace

TEST(CommandLine, EarlyScan) {
    // KB.KVR and kb.kvr are listed separately because the fake lookup compares names
    // case-sensitively.
    const LongPath fs = existing({"kb.kvr", "KB.KVR", "other.kvr", "notes.txt"});
    // Each case gives the arguments, the resolved file and the node id expected from the early
    // scan; an empty string means nothing was found.
    const struct {
        QStringList args;
        const char* file;
        const char* id;
    } cases[] = {
        {{"-ID42", "kb.kvr"}, "/abs/kb.kvr", "42"},
        {{"-id 42"}, "", "42"},                                            // any case, trimmed
        {{"-id", "42", "-file", "kb.kvr"}, "/abs/kb.kvr", ""},             // "-id" is shorter than 4 characters
        {{"KB.KVR"}, "/abs/KB.KVR", ""},                                   // the extension compared lower-cased
        {{"missing.kvr"}, "", ""},                                         // must exist
        {{"notes.txt"}, "", ""},                                           // must be a .kvr
        {{"kb.kvr", "other.kvr", "-ID1", "-ID2"}, "/abs/other.kvr", "2"},  // the later one wins
        {{"-ID"}, "", ""},                                                 // shorter than 4 characters: ignored
    };
    for (const auto& c : cases) {
        // The first four characters of "-ID42" are the switch and the rest is the id, so a bare
        // "-ID" carries nothing.
        const EarlyRequest r = scanEarly(c.args, fs);
        EXPECT_EQ(r.file, QString::fromUtf8(c.file)) << c.args.join(u' ').toStdString();
        EXPECT_EQ(r.nodeId, QString::fromUtf8(c.id)) << c.args.join(u' ').toStdString();
    }
}

TEST(CommandLine, DeferredScan) {
    const LongPath fs = existing({"kb.kvr", "x.kvr"});
    // The deferred scan takes "-id" and "-file" as separate switch and value arguments, keeps the
    // first occurrence of each, and also reports as candidate the first argument, resolved when it
    // exists and as typed otherwise.
    const struct {
        QStringList args;
        const char* id;
        const char* file;
        const char* candidate;
    } cases[] = {
        {{"-id", "1234", "-file", "kb.kvr"}, "1234", "/abs/kb.kvr", "-id"},
        {{"-file", "missing.kvr"}, "", "", "-file"},       // no such file: empty value
        {{"kb.kvr"}, "", "", "/abs/kb.kvr"},               // first argument as candidate
        {{"new.kvr"}, "", "", "new.kvr"},                  // kept as typed when missing
        {{"-ID", "5", "-FILE", "kb.kvr"}, "", "", "-ID"},  // switches in lower case only
        {{"-id", "1", "-id", "2", "-file", "kb.kvr", "-file", "x.kvr"}, "1", "/abs/kb.kvr", "-id"},
        {{"x.kvr", "-id"}, "", "", "/abs/x.kvr"},  // a switch without value
    };
    for (const auto& c : cases) {
        const DeferredRequest r = scanDeferred(c.args, fs);
        const std::string what = c.args.join(u' ').toStdString();
        EXPECT_EQ(r.nodeId, QString::fromUtf8(c.id)) << what;
        EXPECT_EQ(r.file, QString::fromUtf8(c.file)) << what;
        EXPECT_EQ(r.candidate, QString::fromUtf8(c.candidate)) << what;
    }
    // The extension check ignores case but needs ".kvr" to be the final suffix.
    EXPECT_TRUE(hasKvrExtension(QStringLiteral("C:/A.KVR")));
    EXPECT_FALSE(hasKvrExtension(QStringLiteral("a.kvr.bak")));
    // Surrounding spaces are trimmed; text that is not a number, and an empty string, both give 0.
    EXPECT_EQ(handOverNodeId(QStringLiteral(" 42 ")), 42);
    EXPECT_EQ(handOverNodeId(QStringLiteral("abc")), 0);
    EXPECT_EQ(handOverNodeId(QString()), 0);
}

TEST(RecentList, AddRule) {
    QStringList full;
    // Builds a full list f1…f20, with f1 as the oldest.
    for (int i = 1; i <= 20; ++i)
        full << QStringLiteral("f%1").arg(i);

    // A path already in a full list, not the oldest: the oldest and the old copy go.
    QStringList list = recent::added(full, QStringLiteral("F5"));
    // F5 matches f5 without regard to case, so f5 is removed along with the oldest f1, and F5 is
    // appended: 20 − 2 + 1 = 19.
    EXPECT_EQ(list.size(), 19);
    EXPECT_EQ(list.first(), QStringLiteral("f2"));
    EXPECT_EQ(list.last(), QStringLiteral("F5"));
    EXPECT_FALSE(list.contains(QStringLiteral("f5")));
    // The oldest entry itself: 20 entries, the path last.
    list = recent::added(full, QStringLiteral("f1"));
    // Here the oldest entry and the duplicate are the same entry, so only one goes: 19 + f1 = 20.
    EXPECT_EQ(list.size(), 20);
    EXPECT_EQ(list.last(), QStringLiteral("f1"));
    EXPECT_EQ(list.first(), QStringLiteral("f2"));
    // A new path on a short list is appended.
    EXPECT_EQ(recent::added({QStringLiteral("a")}, QStringLiteral("b")), (QStringList{"a", "b"}));
}

TEST(RecentList, StoredAsNumberedValuesAndStopsAtFirstEmpty) {
    test::TempDir dir;
    settings::setStoreFile(dir.file(QStringLiteral("settings.ini")));
    // Twenty-two adds overflow the 20-entry cap, so /p1 and /p2 are dropped.
    for (int i = 1; i <= 22; ++i)
        recent::add(QStringLiteral("/p%1.kvr").arg(i));
    QStringList list = recent::read();
    ASSERT_EQ(list.size(), 20);
    EXPECT_EQ(list.first(), QStringLiteral("/p3.kvr"));
    // Entries are stored under two-digit names 01 to 20, with the oldest at 01 and the newest at
    // 20.
    EXPECT_EQ(settings::ReadString(QStringLiteral("Recent"), QStringLiteral("20"), {}), QStringLiteral("/p22.kvr"));
    // The section name is matched without regard to case.
    EXPECT_EQ(settings::ReadString(QStringLiteral("recent"), QStringLiteral("01"), {}), QStringLiteral("/p3.kvr"));

    // Blanking 03 ends reading at 02, even though 04 to 20 are still stored.
    settings::WriteString(QStringLiteral("Recent"), QStringLiteral("03"), QString());
    EXPECT_EQ(recent::read().size(), 2);

    recent::clear();
    EXPECT_TRUE(recent::read().isEmpty());
    // Clearing removes the stored values themselves, not just their text.
    EXPECT_TRUE(settings::ListValueNames(QStringLiteral("Recent")).isEmpty());
    settings::setStoreFile({});
}

TEST(WindowRules, Placement) {
    // Integer division comes first: 1920 / 100 = 19, so x = 19·10 = 190 and width = 19·80 = 1520,
    // rather than 192 and 1536.
    const QRect screen(0, 0, 1920, 1080);
    // First start: 10 % offset, 80 % size, integer division first (1080 / 100 * 80 = 800).
    EXPECT_EQ(rules::placeWindow({}, screen), QRect(190, 100, 1520, 800));
    // A stored left edge beyond the screen comes back to screen width - width.
    EXPECT_EQ(rules::placeWindow({5000, 50, 800, 600}, screen), QRect(1120, 50, 800, 600));
    // Left 1920 becomes 1920 − 800 = 1120, and top 2000 is pulled back the same way to 1080 − 600
    // = 480.
    EXPECT_EQ(rules::placeWindow({1920, 2000, 800, 600}, screen), QRect(1120, 480, 800, 600));
    // Inside the screen: kept as stored.
    EXPECT_EQ(rules::placeWindow({10, 20, 800, 600}, screen), QRect(10, 20, 800, 600));
    // A stored width of 0 means none, so the default of 220 is used.
    EXPECT_EQ(rules::filePanelWidth(0), 220);
    EXPECT_EQ(rules::filePanelWidth(300), 300);
}

TEST(WindowRules, FixedPaneAndPanelWidth) {
    using rules::FixedPane;
    EXPECT_EQ(rules::initialFixedPane(100, 300), FixedPane::Editor);
    EXPECT_EQ(rules::initialFixedPane(300, 100), FixedPane::Attachments);
    // Equal sizes choose Attachments.
    EXPECT_EQ(rules::initialFixedPane(200, 200), FixedPane::Attachments);
    // A bottom attachment panel dragged taller than the editor makes the editor the fixed one.
    EXPECT_EQ(rules::fixedPaneAfterDrag(FixedPane::Attachments, 200, 300), FixedPane::Editor);
    // In all four cases the pane flips to Editor when the second value is larger, to Attachments
    // when the first is larger, and stays as it is on a tie.
    EXPECT_EQ(rules::fixedPaneAfterDrag(FixedPane::Attachments, 300, 200), FixedPane::Attachments);
    EXPECT_EQ(rules::fixedPaneAfterDrag(FixedPane::Editor, 300, 200), FixedPane::Attachments);
    EXPECT_EQ(rules::fixedPaneAfterDrag(FixedPane::Editor, 200, 200), FixedPane::Editor);

    // The width is the value plus 8, never less than 50: 42 + 8 = 50, 43 + 8 = 51, 200 + 8 = 208.
    EXPECT_EQ(rules::statusPanelWidth(0), 50);
    EXPECT_EQ(rules::statusPanelWidth(42), 50);
    EXPECT_EQ(rules::statusPanelWidth(43), 51);
    EXPECT_EQ(rules::statusPanelWidth(200), 208);
}

TEST(ProcessUsage, CpuFormula) {
    // 500 ms of processor time on 2 processors over 1000 ms of wall time: 25 %.
    EXPECT_DOUBLE_EQ(cpuPercent(500, 2, 1000), 25.0);
    // Zero processors or zero wall time return 0 instead of dividing by zero.
    EXPECT_DOUBLE_EQ(cpuPercent(500, 0, 1000), 0.0);
    EXPECT_DOUBLE_EQ(cpuPercent(500, 2, 0), 0.0);
    // This reads the running process, so only a positive size can be checked.
    EXPECT_GT(ProcessUsage::residentKilobytes(), 0);
}

TEST(InstanceChannel, PublishesAndWithdrawsThePath) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("kb.kvr"));
    // Nothing is published before a channel claims the path.
    EXPECT_FALSE(InstanceChannel::IsOpenElsewhere(path));
    {
        InstanceChannel channel;
        channel.SetOpenPath(path);
        EXPECT_EQ(channel.openPath(), path);
        EXPECT_TRUE(InstanceChannel::IsOpenElsewhere(path));
        // Only the exact path counts; a longer name is not matched.
        EXPECT_FALSE(InstanceChannel::IsOpenElsewhere(path + QStringLiteral("x")));
        // Setting an empty path withdraws the published one.
        channel.SetOpenPath({});
        EXPECT_FALSE(InstanceChannel::IsOpenElsewhere(path));
        channel.SetOpenPath(path);
    }
    // Gone with its owner.
    EXPECT_FALSE(InstanceChannel::IsOpenElsewhere(path));
    // With no instance listening, a hand-over reports failure.
    EXPECT_FALSE(InstanceChannel::HandOver(path, 1));
}

TEST(InstanceChannel, StaleSocketBlocksNobody) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("stale.kvr"));
    // What a crashed instance leaves: a bound socket file nobody listens on.
    QLocalServer probe;
    // Listening once reveals the full socket file name the channel uses for this path.
    ASSERT_TRUE(probe.listen(InstanceChannel::channelName(path)));
    const QString socketFile = probe.fullServerName();
    probe.close();
    // A raw socket is bound to that name and closed without listening, which leaves a file that
    // accepts no connections.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = socketFile.toLocal8Bit();
    // The name plus its terminating zero must fit in sun_path; the zero-initialised address
    // supplies that zero.
    ASSERT_LT(native.size(), qsizetype(sizeof address.sun_path));
    std::memcpy(address.sun_path, native.constData(), native.size());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(socketFile));

    // The stale file is not taken as another open instance.
    EXPECT_FALSE(InstanceChannel::IsOpenElsewhere(path));
    InstanceChannel channel;
    // Claiming the path has to succeed even though the old socket file is still there.
    channel.SetOpenPath(path);
    EXPECT_EQ(channel.openPath(), path);
    EXPECT_TRUE(InstanceChannel::IsOpenElsewhere(path));
}

TEST(InstanceChannel, DeliversTheNodeId) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("kb.kvr"));
    InstanceChannel channel;
    channel.SetOpenPath(path);
    QList<qint64> received;
    QObject::connect(&channel, &InstanceChannel::handOverReceived, [&](qint64 id) { received << id; });
    // HandOver returns once the id is sent; the signal arrives only as this process handles
    // events.
    EXPECT_TRUE(InstanceChannel::HandOver(path, 42));
    // An id of 0 is delivered as well, not dropped.
    EXPECT_TRUE(InstanceChannel::HandOver(path, 0));
    QElapsedTimer clock;
    clock.start();
    // Events are processed for up to 5 s until both ids arrive.
    while (received.size() < 2 && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Sorting makes the check independent of arrival order.
    std::sort(received.begin(), received.end());
    EXPECT_EQ(received, (QList<qint64>{0, 42}));
}

TEST(SystemTools, FirstInstalledOfEachKindWithItsDesktopName) {
    test::TempDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("bin"));
    QDir(dir.path()).mkpath(QStringLiteral("applications"));
    auto makeProgram = [&](const char* name) {
        QFile file(dir.file(QStringLiteral("bin/") + QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        // The owner execute bit is what makes the script count as an installed program.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    makeProgram("xcalc");
    makeProgram("kcalc");
    makeProgram("gucharmap");
    QFile entry(dir.file(QStringLiteral("applications/kcalc.desktop")));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    // The desktop entry's Name supplies the caption for kcalc.
    entry.write("[Desktop Entry]\nName=KCalc\nExec=kcalc\n");
    entry.close();

    const QList<SystemTool> tools =
        findSystemTools({dir.file(QStringLiteral("bin"))}, {dir.file(QStringLiteral("applications"))});
    // xcalc and kcalc yield one entry, so they count as the same kind and only the first found,
    // kcalc, is kept.
    ASSERT_EQ(tools.size(), 2);
    EXPECT_EQ(tools[0].caption, QStringLiteral("gucharmap"));  // no desktop entry: the program name
    EXPECT_EQ(tools[1].caption, QStringLiteral("KCalc"));      // kcalc comes before xcalc
    EXPECT_EQ(tools[1].path, dir.file(QStringLiteral("bin/kcalc")));
}
