#pragma once
// One note made ready for PDF pages: its body, header and footer as rich-text documents with
// their pictures read from the knowledge base, laid out at the writer's resolution on the note's
// page format, and painted page by page onto a PDF writer that may already hold other notes.
//
// Links: the PDF writer turns every link in the text into a clickable address, so targets are
// settled first. Web, mail and file addresses stay; a link to another note or to an attachment
// becomes a mark ("kvnote:12", "kvattach:7") when the caller can resolve it later (the branch
// export's second pass turns it into a jump or an embedded file), else plain text. Anchors of
// the same note and inert targets are plain text.

#include "common/Result.h"
#include "editor/layout/ViewSettings.h"
#include "editor/note/NoteDocument.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QImage;
class QPainter;
class QPdfWriter;
class QTextDocument;

namespace kv {
class KnowledgeBase;
}

namespace kv::exchange {

inline constexpr char kNoteLinkMark[] = "kvnote:";
inline constexpr char kAttachLinkMark[] = "kvattach:";

struct PdfLinkRules {
    bool markNoteLinks = false;    // "Node:\12" -> "kvnote:12", else plain text
    bool markAttachLinks = false;  // "Attach:\7.pdf" -> "kvattach:7", else plain text
};

// The href a link gets in the PDF; empty: the text stays but is not a link.
QString pdfLinkHref(const QString& target, const PdfLinkRules& rules);

// The id in a mark made by pdfLinkHref ("kvnote:12" with kNoteLinkMark gives 12).
std::optional<qint64> idOfLinkMark(const QString& href, const char* mark);

class PdfNotePages {
public:
    // `knowledgeBase` may be null: pictures named Attach:\ then show the missing-picture mark.
    PdfNotePages(const editor::NoteDocument& note, KnowledgeBase* knowledgeBase, const PdfLinkRules& rules);
    ~PdfNotePages();
    PdfNotePages(const PdfNotePages&) = delete;
    PdfNotePages& operator=(const PdfNotePages&) = delete;

    // Sets the note's page layout on the writer; before the painter begins for the first note,
    // before newPage() for every later one (the writer applies it from the next page on).
    Status applyLayout(QPdfWriter& writer) const;

    // Paints every page on the writer that `painter` is active on. The first page is the
    // writer's current page unless `startWithNewPage`. `cancelled` is asked between pages; the
    // pages painted so far stay. Answers the number of pages painted.
    Result<int> paint(QPainter& painter, QPdfWriter& writer, bool startWithNewPage,
                      const std::function<bool()>& cancelled = {});

    // With a width, every page painted is also drawn into a picture that wide (the whole paper)
    // and handed to `sink`; an error from it ends the painting.
    void setThumbnails(int width, std::function<Status(const QImage&)> sink) {
        m_thumbnailWidth = width;
        m_onThumbnail = std::move(sink);
    }

private:
    int m_thumbnailWidth = 0;
    std::function<Status(const QImage&)> m_onThumbnail;
    editor::PageLayout m_layout;
    editor::PageNumbers m_numbers;
    std::unique_ptr<QTextDocument> m_body, m_header, m_footer;
};

}  // namespace kv::exchange
