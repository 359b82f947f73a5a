/*
 * Test program entry: creates a headless GUI application, registers attachment rows and search
 * indexing, then lets GoogleTest parse its arguments and run every test.
 */
#include "attachments/AttachRows.h"
#include "common/HeadlessGui.h"
#include "search/NoteSearchText.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    const auto app = kv::makeHeadlessGuiApplication(argc, argv, kv::PlatformChoice::UnlessSet);
    kv::registerAttachmentRows();
    kv::search::installSearchIndexing();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
