#pragma once
// The page setup dialog's small picture of the page: its shape in the chosen format and
// orientation, with the text area inside the margins.

#include "editor/note/NoteDocument.h"

#include <QWidget>

namespace kv::editor {

class PageSetupPreview : public QWidget {
    Q_OBJECT
public:
    explicit PageSetupPreview(QWidget* parent = nullptr);
    void setPageLayout(const PageLayout& layout);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PageLayout m_layout;
};

}  // namespace kv::editor
