#pragma once
// The rich-text viewer (TRtfViewerForm): an .rtf or .rvf file in the note editor's page view
// (A4 with 10 mm margins unless the file gives its own page, 100 %, header and footer hidden),
// edited with the note editor's Insert, Table and page commands and saved back in the format its
// name says (".rvf": our note document format, anything else RTF). Ctrl+click follows a link:
// "#name" to an anchor of the document, anything else to the system's handler.

#include "editor/note/NoteDocument.h"
#include "rtf/RtfDocument.h"
#include "viewers/Viewer.h"

#include <functional>

class QLabel;

namespace kv::editor {
class FindBar;
class NoteEditor;
class PageActions;
}  // namespace kv::editor

namespace kv {

class RichTextViewer : public Viewer {
    Q_OBJECT
public:
    RichTextViewer(ViewerHost& host, const ViewerDocument& document, QWidget* parent = nullptr);

    editor::NoteEditor* editor() const { return m_edit; }
    editor::PageActions* pages() const { return m_pages; }
    editor::FindBar* findBar() const { return m_find; }
    const editor::PageLayout& pageLayout() const { return m_note.layout; }
    bool isNoteFormat() const { return m_noteFormat; }
    QAction* action(const QString& name) const { return m_actions.value(name); }
    // Follows a link target; false (after the message) when it leads nowhere.
    bool followLink(const QString& target);
    // Where "Cannot navigate to ..." goes; a message box unless replaced.
    void setMessageSink(std::function<void(const QString&)> sink) { m_message = std::move(sink); }
    void retranslate() override;

    // The document in the format of `name`: note format for ".rvf", else RTF.
    Result<QByteArray> bytesFor(const QString& name) const;

protected:
    Status showBytes(const QByteArray& bytes) override;
    Result<QByteArray> contentBytes() const override;
    Result<QByteArray> exportBytes(const QString& path) const override { return bytesFor(path); }
    bool isModified() const override;
    void setUnmodified() override;
    QWidget* focusTarget() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createActions();
    void createPageMenus();
    void updateCaret();
    // The page set-up a loaded file starts with, and the page an RTF file is written with.
    void startPageSetUp();
    void chooseBackground();
    void applyBackground();

    editor::NoteEditor* m_edit = nullptr;
    bool m_noteFormat = false;
    editor::FindBar* m_find = nullptr;
    editor::PageActions* m_pages = nullptr;
    // For .rvf what the body is saved back into; for RTF the page set-up shown.
    editor::NoteDocument m_note;
    rtf::RtfExtras m_rtf;  // for RTF: page, header, footer and the pictures as stored
    QLabel* m_line = nullptr;
    QLabel* m_column = nullptr;
    QMenu* m_editMenu = nullptr;
    QMenu* m_formatMenu = nullptr;
    QMenu* m_paragraphMenu = nullptr;
    QMenu* m_insertMenu = nullptr;
    QMenu* m_tableMenu = nullptr;
    QHash<QString, QAction*> m_actions;
    std::function<void(const QString&)> m_message;
};

}  // namespace kv
