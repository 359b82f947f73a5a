// Only known kinds of link targets are live; script addresses in any spelling stay inert.

#include "editor/note/LinkTargets.h"

#include <gtest/gtest.h>

using namespace kv::editor;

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
