#pragma once
// The PDF viewer (PdfViewerForm) on Qt PDF: the document's bytes are kept as loaded and drawn by
// our own page view, with page pictures at the side; zoom, one or two pages a row, page
// navigation, pages turned for display, search with the hits marked, text selection and copy,
// the document's properties, printing at the printer's resolution and export of the stored
// bytes. An encrypted document asks for its password.

#include "viewers/Viewer.h"

#include <functional>

class QBuffer;
class QLabel;
class QPdfDocument;
class QSplitter;

namespace kv {

class FindTextDialog;
class PdfPageView;
class PdfThumbnails;
struct PdfHit;

class PdfViewer : public Viewer {
    Q_OBJECT
public:
    PdfViewer(ViewerHost& host, const ViewerDocument& document, QWidget* parent = nullptr);
    ~PdfViewer() override;

    // Asked for the password of an encrypted document; nullopt when cancelled. Tests set it.
    void setPasswordPrompt(std::function<std::optional<QString>()> prompt) { m_askPassword = std::move(prompt); }
    QPdfDocument* pdf() const { return m_pdf; }
    PdfPageView* view() const { return m_view; }
    PdfThumbnails* thumbnails() const { return m_thumbnails; }
    int currentPage() const;  // from 0
    void goToPage(int page);
    // Searches the text; the same text (and case) again goes to the next hit, backwards when not
    // `forward`. False when there is none; the next request then starts anew.
    bool find(const QString& text, bool matchCase = false, bool forward = true, bool wholeWords = false);
    // The hits of the last successful search, and which of them is shown (from 0).
    int hitCount() const;
    int currentHit() const { return m_hit; }
    QString statusPageText() const;
    QString statusZoomText() const;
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
    void createMenus();
    void updateStatus();
    void zoomBy(double factor);
    void turnPages(int degrees);
    void openFindDialog();
    void print();
    QAction* action(const char* name) const;

    QPdfDocument* m_pdf = nullptr;
    QSplitter* m_split = nullptr;
    PdfPageView* m_view = nullptr;
    PdfThumbnails* m_thumbnails = nullptr;
    FindTextDialog* m_findDialog = nullptr;
    QBuffer* m_buffer = nullptr;
    QByteArray m_bytes;
    QByteArray m_shown;
    QString m_lastSearch;
    bool m_lastCase = false;
    bool m_lastWords = false;
    QList<PdfHit> m_hits;
    QStringList m_pageTexts;  // pages read so far, in order
    int m_hit = -1;
    QLabel* m_page = nullptr;
    QLabel* m_zoom = nullptr;
    QMenu* m_editMenu = nullptr;
    QMenu* m_viewMenu = nullptr;
    QMenu* m_pageMenu = nullptr;
    QHash<QString, QAction*> m_actions;
    std::function<std::optional<QString>()> m_askPassword;
};

}  // namespace kv
