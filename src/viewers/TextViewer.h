#pragma once
// The text viewer (TxtViewer): plain text shown and edited in a text box, saved back in the
// encoding and with the line ends it came with. Find, font, word wrap and printing; the line
// and column of the caret in the status bar. Font and word wrap are kept in the settings
// (section "TxtViewer").

#include "viewers/TextDecoding.h"
#include "viewers/Viewer.h"

class QFont;
class QLabel;
class QPlainTextEdit;

namespace kv {

class FindTextDialog;

class TextViewer : public Viewer {
    Q_OBJECT
public:
    TextViewer(ViewerHost& host, const ViewerDocument& document, QWidget* parent = nullptr);

    QPlainTextEdit* editor() const { return m_edit; }
    const TextFormat& format() const { return m_format; }
    // Searches from the selection on; a hit is selected. False when there is none.
    bool findText(const QString& text, bool forward, bool matchCase, bool wholeWords);
    void setWordWrap(bool on);
    // Shows the text in `font` and keeps it for the next text viewer (the Font command).
    void setEditorFont(const QFont& font);
    void retranslate() override;

protected:
    Status showBytes(const QByteArray& bytes) override;
    Result<QByteArray> contentBytes() const override;
    bool isModified() const override;
    void setUnmodified() override;
    QWidget* focusTarget() const override;

private:
    void createMenus();
    void updateCaret();
    void updateEditActions();
    void chooseFont();
    void print();

    QPlainTextEdit* m_edit = nullptr;
    TextFormat m_format;
    QMenu* m_editMenu = nullptr;
    QMenu* m_formatMenu = nullptr;
    QLabel* m_line = nullptr;
    QLabel* m_column = nullptr;
    QLabel* m_encoding = nullptr;
    QHash<QString, QAction*> m_actions;
    FindTextDialog* m_find = nullptr;
};

}  // namespace kv
