// Only known kinds of link targets are live; script addresses in any spelling stay inert.

#include "editor/note/LinkTargets.h"

#include <gtest/gtest.h>

using namespace kv::editor;

// Known prefixes get their kinds. Script addresses in mixed case, after leading spaces or split by
// a tab are all Inert, as are vbscript, data addresses and the empty string. isLiveLink is false
// for Inert and true for Web.
TEST(LinkTargets, ScriptAddressesInAnySpellingAreInert) {
    const struct {
        const char* target;
        LinkTargetKind kind;
    } cases[] = {
        {"Node:\\12", LinkTargetKind::Node},
        {"Attach:\\7.png", LinkTargetKind::Attachment},
        {"#top", LinkTargetKind::Anchor},
        {"https://example.invalid/a?b", LinkTargetKind::Web},
        {"mailto:ann@example.invalid", LinkTargetKind::Mail},
        {"file:///tmp/x", LinkTargetKind::File},
        {"/home/ann/x.txt", LinkTargetKind::File},
        {"C:\\docs\\x.txt", LinkTargetKind::File},
        {"javascript:alert(1)", LinkTargetKind::Inert},
        {"  JavaScript:alert(1)", LinkTargetKind::Inert},
        {"java\tscript:alert(1)", LinkTargetKind::Inert},
        {"vbscript:msgbox", LinkTargetKind::Inert},
        {"data:text/html;base64,PHNjcmlwdD4=", LinkTargetKind::Inert},
        {"", LinkTargetKind::Inert},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(classifyLinkTarget(QString::fromUtf8(c.target)), c.kind);
    }
    EXPECT_FALSE(isLiveLink(LinkTargetKind::Inert));
    EXPECT_TRUE(isLiveLink(LinkTargetKind::Web));
}

// An id of -1 in the table means none. Node and Attach ids must be plain non-negative digits,
// except that for Node only the part after the last colon counts ("Node:\x:5" gives 5). A bad id
// keeps the kind. The anchor is everything after the first '#', the extension starts at the first
// dot, and file URLs keep only their path.
TEST(LinkTargets, GrammarReadsEveryForm) {
    const struct {
        const char* target;
        LinkTargetKind kind;
        qint64 id;  // -1: no id
        const char* anchor;
        const char* extension;
        const char* address;
    } cases[] = {
        {"#part2", LinkTargetKind::Anchor, -1, "part2", "", ""},
        {"#", LinkTargetKind::Anchor, -1, "", "", ""},
        {"Node:\\12", LinkTargetKind::Node, 12, "", "", ""},
        {"Node:\\12#part2", LinkTargetKind::Node, 12, "part2", "", ""},
        {"Node:\\12#a#b", LinkTargetKind::Node, 12, "a#b", "", ""},
        {"Node:\\0", LinkTargetKind::Node, 0, "", "", ""},
        {"Node:\\x:5", LinkTargetKind::Node, 5, "", "", ""},  // the part after the last colon
        {"Node:\\-3", LinkTargetKind::Node, -1, "", "", ""},
        {"Node:\\12a", LinkTargetKind::Node, -1, "", "", ""},
        {"Node:\\", LinkTargetKind::Node, -1, "", "", ""},
        {"Node:\\ 12", LinkTargetKind::Node, -1, "", "", ""},
        {"Attach:\\15.pdf", LinkTargetKind::Attachment, 15, "", ".pdf", ""},
        {"Attach:\\15", LinkTargetKind::Attachment, 15, "", "", ""},
        {"Attach:\\15.tar.gz", LinkTargetKind::Attachment, 15, "", ".tar.gz", ""},
        {"Attach:\\x.pdf", LinkTargetKind::Attachment, -1, "", ".pdf", ""},
        {"FILE:///home/ann/a b.txt", LinkTargetKind::File, -1, "", "", "/home/ann/a b.txt"},
        {"file:///C:/x.txt", LinkTargetKind::File, -1, "", "", "C:/x.txt"},
        {"https://example.invalid/#x", LinkTargetKind::Web, -1, "", "", "https://example.invalid/#x"},
        {"/home/ann/x.txt", LinkTargetKind::File, -1, "", "", "/home/ann/x.txt"},
        {"node:\\12", LinkTargetKind::Inert, -1, "", "", ""},  // prefixes are case-sensitive
        {"ATTACH:\\7.png", LinkTargetKind::Inert, -1, "", "", ""},
        {"file:///javascript:alert(1)", LinkTargetKind::Inert, -1, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const LinkTarget link = parseLinkTarget(QString::fromUtf8(c.target));
        EXPECT_EQ(link.kind, c.kind);
        EXPECT_EQ(link.id.value_or(-1), c.id);
        EXPECT_EQ(link.anchor, QString::fromUtf8(c.anchor));
        EXPECT_EQ(link.extension, QString::fromUtf8(c.extension));
        EXPECT_EQ(link.address, QString::fromUtf8(c.address));
    }
    // hasAnchor tells a '#' with an empty anchor apart from no '#' at all.
    EXPECT_TRUE(parseLinkTarget(QStringLiteral("Node:\\12#")).hasAnchor);
    EXPECT_FALSE(parseLinkTarget(QStringLiteral("Node:\\12")).hasAnchor);
}

TEST(LinkTargets, MadeAndStoredTargets) {
    // CR and LF are dropped and the space is kept.
    EXPECT_EQ(storedLinkTarget(QStringLiteral("Node:\\1\r\n2 x\n")), QStringLiteral("Node:\\12 x"));
    EXPECT_EQ(nodeLinkTarget(12), QStringLiteral("Node:\\12"));
    EXPECT_EQ(nodeLinkTarget(12, QStringLiteral("part2")), QStringLiteral("Node:\\12#part2"));
    // The extension comes from the last dot of the file name and keeps its case. A name with no
    // dot gives none, and true as the third argument leaves the extension off even when there is
    // one.
    EXPECT_EQ(attachLinkTarget(15, QStringLiteral("Report.v2.PDF")), QStringLiteral("Attach:\\15.PDF"));
    EXPECT_EQ(attachLinkTarget(15, QStringLiteral("README")), QStringLiteral("Attach:\\15"));
    EXPECT_EQ(attachLinkTarget(15, QStringLiteral("photos.2024"), true), QStringLiteral("Attach:\\15"));
}

// Attachments map into the files folder as id plus extension, and notes map to id.html with the
// whole anchor kept. Anchors and web addresses stay as they are.
TEST(LinkTargets, HtmlRewriting) {
    const QString files = QStringLiteral("Book.files");
    const struct {
        const char* target;
        const char* html;
    } cases[] = {
        {"Attach:\\15.pdf", "Book.files/15.pdf"},
        {"Node:\\12", "12.html"},
        {"Node:\\12#x", "12.html#x"},
        {"Node:\\12#a#b", "12.html#a#b"},
        {"#top", "#top"},
        {"https://example.invalid/", "https://example.invalid/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(htmlLinkTarget(QString::fromUtf8(c.target), files), QString::fromUtf8(c.html));
    }
    EXPECT_EQ(htmlPictureLocation(QStringLiteral("Attach:\\7.png"), files), QStringLiteral("Book.files/7.png"));
    // A picture that is not an attachment gives an empty location.
    EXPECT_EQ(htmlPictureLocation(QStringLiteral("pic.png"), files), QString());
}
