#pragma once
// The editor widget of a note body: a continuous view of a NoteTextDocument with the program's
// paste rules. The page view (pages, header and footer areas, rulers) will be another view of
// the same documents; everything here works on document() and textCursor() so that it can be
// shared by both views.

#include <QTextEdit>

#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace kv::editor {

class NoteTextDocument;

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
    void setPictureStore(PictureStore store) { m_pictureStore = std::move(store); }

    // What the clipboard (or any mime data) offers that this editor can take, best first.
    static QList<PasteFormat> availableFormats(const QMimeData* data);
    // Pastes the clipboard in one format; false when it does not offer that format.
    bool pasteAs(PasteFormat format);
    void pasteAsText() { pasteAs(PasteFormat::PlainText); }

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void fetchRemotePicture(const QUrl& url);
    bool insertAs(const QMimeData* source, PasteFormat format);
    bool insertPicture(const QImage& image);
    void insertRichHtml(const QString& html);

    NoteTextDocument* m_document;
    PictureStore m_pictureStore;
    QNetworkAccessManager* m_network = nullptr;  // made on the first picture with a web address
};

}  // namespace kv::editor
