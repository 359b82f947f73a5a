#include "app/FileAssociation.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::association;

namespace {

QString readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void writeAll(const QString& path, const QString& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

// A user and a system of their own in a temporary folder; the program ships the desktop entry,
// type definition and icons the build wrote.
struct Desktop {
    test::TempDir dir;
    XdgPlaces places{dir.file(QStringLiteral("config")),
                     {dir.file(QStringLiteral("etc"))},
                     dir.file(QStringLiteral("data")),
                     {dir.file(QStringLiteral("system"))},
                     {QStringLiteral("Fancy")}};
    Program program{QStringLiteral("/opt/my tools/bin/kelvora"), QStringLiteral(KV_BUILD_SHARE_DIR)};

    QString mimeApps() const { return dir.file(QStringLiteral("config/mimeapps.list")); }
    QString userEntry() const { return dir.file(QStringLiteral("data/applications/kelvora.desktop")); }
    QString userType() const { return dir.file(QStringLiteral("data/mime/packages/kelvora.xml")); }
};

const QString othersDefaults = QStringLiteral(
    "[Default Applications]\n"
    "text/plain=editor.desktop\n"
    "application/x-kelvora=other.desktop;\n"
    "\n"
    "[Added Associations]\n"
    "image/png=viewer.desktop;\n");

}  // namespace

// Not installed system-wide: associating installs the type and the entry for the user and puts us
// first; dissociating gives back exactly the files as they were.
TEST(FileAssociation, PerUserRoundTripRestoresWhatWasThere) {
    Desktop d;
    writeAll(d.mimeApps(), othersDefaults);
    EXPECT_FALSE(isAssociated(d.places));

    ASSERT_TRUE(associate(d.places, d.program));
    EXPECT_TRUE(isAssociated(d.places));
    const QString apps = readAll(d.mimeApps());
    EXPECT_TRUE(apps.contains(QStringLiteral("\napplication/x-kelvora=kelvora.desktop;other.desktop;\n")))
        << apps.toStdString();
    EXPECT_TRUE(apps.contains(QStringLiteral("text/plain=editor.desktop\n")));
    EXPECT_TRUE(apps.contains(QStringLiteral("image/png=viewer.desktop;")));
    const QString entry = readAll(d.userEntry());
    EXPECT_TRUE(entry.contains(QStringLiteral("\nExec=\"/opt/my tools/bin/kelvora\" %f\n"))) << entry.toStdString();
    EXPECT_TRUE(entry.contains(QStringLiteral("\nMimeType=application/x-kelvora;\n")));
    EXPECT_TRUE(entry.contains(QStringLiteral("\nName[de]=Kelvora\n")));
    EXPECT_TRUE(readAll(d.userType()).contains(QStringLiteral("<glob pattern=\"*.kvr\"/>")));
    // The type database of the user was rebuilt when the tool is there.
    if (!QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty()) {
        EXPECT_TRUE(readAll(d.dir.file(QStringLiteral("data/mime/globs2"))).contains(QStringLiteral("*.kvr")));
    }

    // Associating twice keeps one entry of ours.
    ASSERT_TRUE(associate(d.places, d.program));
    EXPECT_EQ(readAll(d.mimeApps()), apps);

    ASSERT_TRUE(dissociate(d.places));
    EXPECT_FALSE(isAssociated(d.places));
    EXPECT_EQ(readAll(d.mimeApps()), othersDefaults);
    EXPECT_FALSE(QFileInfo::exists(d.userEntry()));
    EXPECT_FALSE(QFileInfo::exists(d.userType()));
}

// Installed system-wide: only the user's default is written, in a mimeapps.list made new.
TEST(FileAssociation, SystemInstallGetsOnlyTheDefault) {
    Desktop d;
    writeAll(d.dir.file(QStringLiteral("system/applications/kelvora.desktop")), QStringLiteral("[Desktop Entry]\n"));
    writeAll(d.dir.file(QStringLiteral("system/mime/packages/kelvora.xml")), QStringLiteral("<mime-info/>\n"));

    ASSERT_TRUE(associate(d.places, d.program));
    EXPECT_EQ(readAll(d.mimeApps()),
              QStringLiteral("[Default Applications]\napplication/x-kelvora=kelvora.desktop;\n"));
    EXPECT_FALSE(QFileInfo::exists(d.userEntry()));
    EXPECT_FALSE(QFileInfo::exists(d.userType()));

    ASSERT_TRUE(dissociate(d.places));
    EXPECT_EQ(readAll(d.mimeApps()), QStringLiteral("[Default Applications]\n"));
}

// Files the user wrote under our names are neither replaced nor removed.
TEST(FileAssociation, LeavesTheUsersOwnFilesAlone) {
    Desktop d;
    const QString own = QStringLiteral("[Desktop Entry]\nType=Application\nName=Mine\nExec=mine %f\n");
    writeAll(d.userEntry(), own);

    ASSERT_TRUE(associate(d.places, d.program));
    EXPECT_EQ(readAll(d.userEntry()), own);
    ASSERT_TRUE(dissociate(d.places));
    EXPECT_EQ(readAll(d.userEntry()), own);
    EXPECT_FALSE(QFileInfo::exists(d.userType()));
}

// The check mark: the first mimeapps.list that names a default decides, the user's before the
// system's and the current desktop's before the common one; our entry must be the first of the list.
TEST(FileAssociation, CheckedStateReadsTheDefaultsInOrder) {
    struct Case {
        const char* user;
        const char* system;
        bool associated;
        const char* userDesktopList;  // the current desktop's own list of the user
    } cases[] = {
        {nullptr, "kelvora.desktop;", true, nullptr},
        {"other.desktop;", "kelvora.desktop;", false, nullptr},
        {"kelvora.desktop;other.desktop;", nullptr, true, nullptr},
        {"other.desktop;kelvora.desktop;", nullptr, false, nullptr},
        {nullptr, nullptr, false, nullptr},
        {"kelvora.desktop;", nullptr, false, "other.desktop;"},
    };
    const auto list = [](const char* ids) {
        return QStringLiteral("[Default Applications]\napplication/x-kelvora=%1\n").arg(QLatin1String(ids));
    };
    for (const Case& c : cases) {
        Desktop d;
        if (c.user)
            writeAll(d.mimeApps(), list(c.user));
        if (c.userDesktopList)
            writeAll(d.dir.file(QStringLiteral("config/fancy-mimeapps.list")), list(c.userDesktopList));
        if (c.system)
            writeAll(d.dir.file(QStringLiteral("etc/mimeapps.list")), list(c.system));
        EXPECT_EQ(isAssociated(d.places), c.associated)
            << (c.user ? c.user : "-") << " " << (c.system ? c.system : "-");
    }
}

// What the desktop's own tool answers once the user associated the files.
TEST(FileAssociation, DesktopToolsSeeTheAssociation) {
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("mimetype")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty())
        GTEST_SKIP() << "xdg-mime, mimetype or update-mime-database is not installed";
    Desktop d;
    ASSERT_TRUE(associate(d.places, d.program));
    writeAll(d.dir.file(QStringLiteral("x.kvr")), QStringLiteral("SQLite format 3"));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"XDG_CURRENT_DESKTOP", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "DESKTOP_SESSION"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), d.places.configHome);
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), d.places.configDirs.first());
    env.insert(QStringLiteral("XDG_DATA_HOME"), d.places.dataHome);
    env.insert(QStringLiteral("XDG_DATA_DIRS"), d.places.dataDirs.first() + QStringLiteral(":/usr/share"));
    const auto ask = [&](const QStringList& args) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(xdgMime, args);
        EXPECT_TRUE(process.waitForFinished(20000));
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    };
    EXPECT_EQ(ask({QStringLiteral("query"), QStringLiteral("filetype"), d.dir.file(QStringLiteral("x.kvr"))}),
              QStringLiteral("application/x-kelvora"));
    EXPECT_EQ(ask({QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("application/x-kelvora")}),
              QStringLiteral("kelvora.desktop"));
}
