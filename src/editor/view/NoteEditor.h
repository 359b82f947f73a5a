#pragma once
// The editor widget of a note body: a NoteTextDocument with the program's paste rules, shown
// through a PageView (pages, zoom, header and footer, marks the text edit does not draw).

#include <QTextEdit>

#include "editor/note/OccurrenceMarks.h"

#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace kv::editor {

class NoteTextDocument;
class PageView;

class NoteEditor : public QTextEdit {
    Q_OBJECT
public:
    // The clipboard formats offered by Paste special, best first.
    enum class PasteFormat { RichText, Html, PlainText, Picture };

    // Stores picture data as an attachment of the current note and returns its picture name
    // ("Attach:\<id><ext>"), or nullopt when it cannot be stored (read-only, no note).
    using PictureStore = std::function<std::optional<QString>(const QByteArray& data, const QString& extension)>;

    explicit NoteEditor(QWidget* parent = nullptr);

    NoteTextDocument* noteDocument() const { return m_document; }
    PageView* pageView() const { return m_pageView; }
    // Room kept around the text area, where the page view centres the pages.
    void setPageMargins(const QMargins& margins);
    void setPictureStore(PictureStore store) { m_pictureStore = std::move(store); }
    const PictureStore& pictureStore() const { return m_pictureStore; }
    // Takes dropped or pasted data before the editor does (picture files, attachment rows);
    // false leaves it to the editor.
    using DropHandler = std::function<bool(const QMimeData* data)>;
    void setDropHandler(DropHandler handler) { m_dropHandler = std::move(handler); }
    // Fetches the data of a picture named by a web address without blocking and hands it to
    // `done`, empty when it cannot be had. By default through the network, with a time limit.
    using PictureFetch = std::function<void(const QUrl& address, std::function<void(const QByteArray& data)> done)>;
    void setPictureFetch(PictureFetch fetch) { m_pictureFetch = std::move(fetch); }

    // What the clipboard (or any mime data) offers that this editor can take, best first.
    static QList<PasteFormat> availableFormats(const QMimeData* data);
    // Pastes the clipboard in one format; false when it does not offer that format.
    bool pasteAs(PasteFormat format);
    void pasteAsText() { pasteAs(PasteFormat::PlainText); }

    // Outlines drawn around found text: never part of the document, gone with the next note.
    void setOccurrenceMarks(OccurrenceMarks marks);
    const OccurrenceMarks& occurrenceMarks() const { return m_marks; }
    // Adds marks that follow the present ones in document order (marking a slice at a time).
    void addOccurrenceMarks(const QList<OccurrenceMark>& marks);
    // The link target under a viewport point; empty when there is no link there.
    QString linkTargetAt(const QPoint& viewportPoint) const;
    // The alternate text of the picture under a viewport point, shown when hovering it; empty
    // elsewhere.
    QString pictureTextAt(const QPoint& viewportPoint) const;

signals:
    // A link was clicked the way that follows it: with Ctrl while editing, plainly when read-only.
    void linkClicked(const QString& target);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    QImage remotePicture(const QUrl& url);
    void fetchFromNetwork(const QUrl& address, std::function<void(const QByteArray& data)> done);
    bool insertAs(const QMimeData* source, PasteFormat format);
    bool insertPicture(const QImage& image);
    void insertRichHtml(const QString& html);

    NoteTextDocument* m_document;
    PageView* m_pageView;
    QMargins m_pageMargins;
    PictureStore m_pictureStore;
    DropHandler m_dropHandler;
    PictureFetch m_pictureFetch;
    QNetworkAccessManager* m_network = nullptr;  // made on the first picture with a web address
    OccurrenceMarks m_marks;
};

}  // namespace kv::editor
