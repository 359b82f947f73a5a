#pragma once
// The PDF viewer (PdfViewerForm) on Qt PDF: the document's bytes are kept as loaded and shown
// page by page; zoom, page navigation, search, printing at the printer's resolution and export
// of the stored bytes. An encrypted document asks for its password.

#include "viewers/Viewer.h"

#include <functional>

class QBuffer;
class QLabel;
class QPdfDocument;
class QPdfView;

namespace kv {

class PdfViewer : public Viewer {
    Q_OBJECT
public:
    PdfViewer(ViewerHost& host, const ViewerDocument& document, QWidget* parent = nullptr);
    ~PdfViewer() override;

    // Asked for the password of an encrypted document; nullopt when cancelled. Tests set it.
    void setPasswordPrompt(std::function<std::optional<QString>()> prompt) { m_askPassword = std::move(prompt); }
    QPdfDocument* pdf() const { return m_pdf; }
    QPdfView* view() const { return m_view; }
    int currentPage() const;  // from 0
    void goToPage(int page);
    // Searches the text; the same text again goes to the next hit. False when there is none.
    bool find(const QString& text);
    QString statusPageText() const;
    void retranslate() override;

protected:
    Status showBytes(const QByteArray& bytes) override;
    Result<QByteArray> contentBytes() const override { return m_bytes; }
    bool isModified() const override { return false; }
    void setUnmodified() override {}
    QWidget* focusTarget() const override;
    // Shows a PDF that stands for the viewer's content (a converted document).
    Status showPdf(const QByteArray& pdfBytes);

private:
    void createActions();
    void updateStatus();
    void zoomBy(double factor);
    void print();

    QPdfDocument* m_pdf = nullptr;
    QPdfView* m_view = nullptr;
    QBuffer* m_buffer = nullptr;
    QByteArray m_bytes;
    QByteArray m_shown;
    QString m_lastSearch;
    QList<std::pair<int, int>> m_hits;  // page, index of the text
    int m_hit = -1;
    QLabel* m_page = nullptr;
    QLabel* m_zoom = nullptr;
    QMenu* m_viewMenu = nullptr;
    QMenu* m_pageMenu = nullptr;
    QHash<QString, QAction*> m_actions;
    std::function<std::optional<QString>()> m_askPassword;
};

}  // namespace kv
