/*
 * Extends QTextEdit for note bodies by controlling what goes to and comes from the clipboard,
 * fetching pictures named by web addresses, turning typed addresses into links and following
 * links. Copies carry RTF plus a private mark. Pastes and drops go first to an optional drop
 * handler, then through availableFormats and insertAs, tried best first until one succeeds.
 * Pictures that arrive as data are handed to the PictureStore, and its returned name goes into the
 * document. Painting is layered, with the PageView's background below the text and its overlay
 * above it.
 */
#include "editor/view/NoteEditor.h"

#include "editor/note/LinkEditing.h"
#include "editor/note/NoteRtf.h"
#include "editor/note/NoteTextDocument.h"
#include "editor/note/PictureAt.h"
#include "editor/note/RemotePictureCache.h"
#include "editor/view/PageView.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QToolTip>

#include <memory>

namespace kv::editor {
namespace {

// Word processors offer RTF under any of these names.
const QStringList kRtfMimes = {QStringLiteral("text/rtf"), QStringLiteral("text/richtext"),
                               QStringLiteral("application/rtf")};

// Marks copies made here: pasting them back keeps the note's own picture names (HTML) instead of
// storing each picture again (RTF).
const QString kOwnCopyMime = QStringLiteral("application/x-kelvora-note-copy");

// Checks the RTF names in list order and returns the data of the first one offered. Returns empty
// data when none is offered.
QByteArray rtfOf(const QMimeData* source) {
    for (const QString& mime : kRtfMimes) {
        if (source->hasFormat(mime))
            return source->data(mime);
    }
    return {};
}
// Larger downloads are not pictures worth waiting for.
constexpr qint64 kMaxRemotePicture = 64 * 1024 * 1024;

// Returns a null QImage when the data holds no image, which insertPicture then rejects.
QImage imageOf(const QMimeData* source) {
    if (!source->hasImage())
        return {};
    return qvariant_cast<QImage>(source->imageData());
}

}  // namespace

// setDocument must come before the PageView is made, because the PageView constructor takes the
// document's layout and sets its paint device. The document is a child of the editor.
NoteEditor::NoteEditor(QWidget* parent) : QTextEdit(parent), m_document(new NoteTextDocument(this)) {
    setDocument(m_document);
    m_document->setRemoteFetcher([this](const QUrl& url) { return remotePicture(url); });
    setAcceptRichText(true);
    setTabChangesFocus(false);
    m_pageView = new PageView(this);
}

// An unchanged value returns early and never reaches setViewportMargins.
void NoteEditor::setPageMargins(const QMargins& margins) {
    if (margins == m_pageMargins)
        return;
    m_pageMargins = margins;
    setViewportMargins(margins);
}

// The background painter lives in its own scope so it is ended before QTextEdit opens a painter on
// the same viewport. The order is page background, then the text, then the overlay on top.
void NoteEditor::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(viewport());
        m_pageView->paintBackground(painter, event->rect());
    }
    QTextEdit::paintEvent(event);
    QPainter painter(viewport());
    m_pageView->paintOverlay(painter, event->rect());
}

// Page centring and the scroll range depend on the widget size, so they are recomputed after each
// resize and again when the widget is first shown.
void NoteEditor::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    m_pageView->editorResized();
}

void NoteEditor::showEvent(QShowEvent* event) {
    QTextEdit::showEvent(event);
    m_pageView->editorResized();
}

// Returns the cached image at once when there is one. Otherwise it starts a fetch and returns a
// null image for now. When the data arrives, the image is cached even if the editor has been
// destroyed, which the QPointer detects. It is then added as a resource under the original URL,
// and the whole document is marked dirty so the layout measures the picture again.
QImage NoteEditor::remotePicture(const QUrl& url) {
    const QString address = NoteTextDocument::pictureNameOf(url);
    if (std::optional<QImage> cached = RemotePictureCache::instance().find(address))
        return *cached;
    QPointer<NoteEditor> self = this;
    auto done = [self, url, address](const QByteArray& data) {
        QImage image;
        // A failure leaves the mark in place; the next showing of the note tries again.
        if (!image.loadFromData(data))
            return;
        RemotePictureCache::instance().insert(address, image);
        if (!self)
            return;
        self->m_document->addResource(QTextDocument::ImageResource, url, image);
        self->m_document->markContentsDirty(0, self->m_document->characterCount());
        self->viewport()->update();
    };
    // A fetch set through setPictureFetch replaces the network path entirely.
    if (m_pictureFetch)
        m_pictureFetch(QUrl(address), std::move(done));
    else
        fetchFromNetwork(QUrl(address), std::move(done));
    return {};
}

// The network manager is made on the first use and kept for later requests. The redirect policy
// follows redirects except those that go from HTTPS to HTTP. The transfer timeout aborts a request
// after 20 s with no data.
void NoteEditor::fetchFromNetwork(const QUrl& address, std::function<void(const QByteArray& data)> done) {
    if (!m_network) {
        m_network = new QNetworkAccessManager(this);
        m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    }
    QNetworkRequest request(address);
    request.setTransferTimeout(20000);
    QNetworkReply* reply = m_network->get(request);
    // The reply is the context object, so this connection goes away with the reply. Aborting makes
    // the request finish with an error, which hands empty data to `done`.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxRemotePicture)
            reply->abort();
    });
    // deleteLater only defers the deletion, so readAll is still valid in the next line. On any
    // error `done` gets empty data, which loadFromData rejects.
    connect(reply, &QNetworkReply::finished, this, [reply, done = std::move(done)] {
        reply->deleteLater();
        done(reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray());
    });
}

// The order of the checks gives the "best first" order: RichText, Html, PlainText, Picture. For
// example, a copy made by this editor that offers RTF, HTML and text becomes Html, PlainText, so
// the note's own picture names are kept instead of being stored again.
QList<NoteEditor::PasteFormat> NoteEditor::availableFormats(const QMimeData* data) {
    QList<PasteFormat> formats;
    if (!data)
        return formats;
    if (std::any_of(kRtfMimes.begin(), kRtfMimes.end(), [data](const QString& m) { return data->hasFormat(m); }))
        formats.append(PasteFormat::RichText);
    if (data->hasHtml())
        formats.append(PasteFormat::Html);
    if (data->hasText())
        formats.append(PasteFormat::PlainText);
    if (data->hasImage())
        formats.append(PasteFormat::Picture);
    if (data->hasFormat(kOwnCopyMime) && formats.contains(PasteFormat::Html))
        formats.removeAll(PasteFormat::RichText);
    return formats;
}

// A read-only editor pastes nothing and reports false.
bool NoteEditor::pasteAs(PasteFormat format) {
    if (isReadOnly())
        return false;
    return insertAs(QApplication::clipboard()->mimeData(), format);
}

// The formats QTextEdit produced are copied into a plain QMimeData, and the original object is
// deleted when `base` goes out of scope. The RTF is written from a separate document holding only
// the selection, with the note's default font. The own-copy mark is set only when there is a
// selection.
QMimeData* NoteEditor::createMimeDataFromSelection() const {
    // Qt's own copy lists a fixed set of formats: its data goes into a plain one that can hold RTF too.
    std::unique_ptr<QMimeData> base(QTextEdit::createMimeDataFromSelection());
    auto* data = new QMimeData;
    for (const QString& format : base->formats())
        data->setData(format, base->data(format));
    // Word processors take the copy with its formatting as RTF.
    const QTextDocumentFragment selection = textCursor().selection();
    if (!selection.isEmpty()) {
        QTextDocument copy;
        copy.setDefaultFont(document()->defaultFont());
        QTextCursor(&copy).insertFragment(selection);
        data->setData(kRtfMimes.first(), noteRtf(copy, document()));
        data->setData(kOwnCopyMime, QByteArrayLiteral("1"));
    }
    return data;
}

// Besides any paste format, URLs are accepted when a drop handler is set, since that handler may
// take them.
bool NoteEditor::canInsertFromMimeData(const QMimeData* source) const {
    return !availableFormats(source).isEmpty() || (m_dropHandler && source && source->hasUrls());
}

// The drop handler gets the first chance, and a true result ends the paste. After that, formats
// are tried in order until one inserts.
void NoteEditor::insertFromMimeData(const QMimeData* source) {
    if (m_dropHandler && !isReadOnly() && m_dropHandler(source))
        return;
    QList<PasteFormat> formats = availableFormats(source);
    // HTML that carries text keeps its formatting; a picture whose HTML is nothing but the picture
    // (a picture copied in a browser) becomes an attachment instead of a link to its address.
    if (source->hasImage() && source->hasHtml()) {
        // Inside HTML a picture shows up as the object replacement character, so removing it
        // leaves only the real text.
        QString text = QTextDocumentFragment::fromHtml(source->html()).toPlainText();
        text.remove(QChar::ObjectReplacementCharacter);
        if (text.trimmed().isEmpty())
            formats.move(formats.indexOf(PasteFormat::Picture), 0);
    }
    for (PasteFormat format : formats)
        if (insertAs(source, format))
            return;
}

// Every case returns false when the data lacks that format, so insertFromMimeData moves on to the
// next format.
bool NoteEditor::insertAs(const QMimeData* source, PasteFormat format) {
    if (!source || isReadOnly())
        return false;
    switch (format) {
        case PasteFormat::RichText: {
            const Result<QTextDocumentFragment> fragment = rtfNoteFragment(rtfOf(source), *document(), m_pictureStore);
            if (!fragment)
                return false;  // not readable as RTF: the next format is tried
            textCursor().insertFragment(*fragment);
            ensureCursorVisible();
            return true;
        }
        case PasteFormat::Html:
            if (!source->hasHtml())
                return false;
            insertRichHtml(source->html());
            return true;
        case PasteFormat::PlainText:
            if (!source->hasText())
                return false;
            textCursor().insertText(source->text());
            ensureCursorVisible();
            return true;
        case PasteFormat::Picture:
            return insertPicture(imageOf(source));
    }
    return false;
}

// Finds each `src="data:image/<type>;base64,<data>"`, decodes it and passes it to the picture
// store. The attribute is then replaced with the returned name, escaped. When there is no store,
// the data is empty or storing fails, the result is `src=""`. The extension maps jpeg to .jpg and
// otherwise keeps the part before '+', so "svg+xml" gives ".svg".
void NoteEditor::insertRichHtml(const QString& html) {
    // Pictures embedded as data cannot be fetched again by name on the next load: they become
    // attachments of the note first, and the pasted HTML names them.
    QString named = html;
    static const QRegularExpression dataPicture(
        QStringLiteral("src\\s*=\\s*[\"']data:image/([a-zA-Z0-9.+-]+);base64,([^\"']*)[\"']"));
    for (qsizetype from = 0;;) {
        const QRegularExpressionMatch m = dataPicture.match(named, from);
        if (!m.hasMatch())
            break;
        const QByteArray data = QByteArray::fromBase64(m.captured(2).toLatin1());
        QString ext = m.captured(1).toLower();
        ext = QStringLiteral(".") +
              (ext == QLatin1String("jpeg") ? QStringLiteral("jpg") : ext.section(QLatin1Char('+'), 0, 0));
        const std::optional<QString> name =
            m_pictureStore && !data.isEmpty() ? m_pictureStore(data, ext) : std::nullopt;
        const QString replacement = QStringLiteral("src=\"%1\"").arg(name ? name->toHtmlEscaped() : QString());
        named.replace(m.capturedStart(), m.capturedLength(), replacement);
        // Searching resumes after the replacement, so the name just inserted is never matched
        // again, even where it is longer than the data it replaced.
        from = m.capturedStart() + replacement.size();
    }
    const QTextDocumentFragment fragment = QTextDocumentFragment::fromHtml(named, document());
    textCursor().insertFragment(fragment);
    ensureCursorVisible();
}

// Stores the image as PNG data. Adding it as a resource under the stored name lets it show at
// once, and the image format is given the image's own pixel size.
bool NoteEditor::insertPicture(const QImage& image) {
    if (image.isNull() || !m_pictureStore)
        return false;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const std::optional<QString> name = m_pictureStore(png, QStringLiteral(".png"));
    if (!name)
        return false;
    document()->addResource(QTextDocument::ImageResource, QUrl(*name), image);
    QTextImageFormat format;
    format.setName(*name);
    format.setWidth(image.width());
    format.setHeight(image.height());
    textCursor().insertImage(format);
    ensureCursorVisible();
    return true;
}

void NoteEditor::setOccurrenceMarks(OccurrenceMarks marks) {
    m_marks = std::move(marks);
    viewport()->update();
}

// Appends without sorting, so callers must pass marks that come after the present ones.
void NoteEditor::addOccurrenceMarks(const QList<OccurrenceMark>& marks) {
    if (marks.isEmpty())
        return;
    m_marks.marks.append(marks);
    viewport()->update();
}

// The viewport point is converted to document coordinates by adding the scroll values.
QString NoteEditor::pictureTextAt(const QPoint& viewportPoint) const {
    const QPointF point(viewportPoint.x() + horizontalScrollBar()->value(),
                        viewportPoint.y() + verticalScrollBar()->value());
    const std::optional<int> picture = PictureAt(*document(), point);
    if (!picture)
        return {};
    QTextCursor cursor(document());
    // A cursor reports the format of the character before its position, so it is placed one past
    // the picture to read the picture's own format.
    cursor.setPosition(*picture + 1);
    return cursor.charFormat().stringProperty(QTextFormat::ImageAltText);
}

bool NoteEditor::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        // Shows a tooltip only over a picture that has alternate text. Anywhere else the event
        // goes on to QTextEdit.
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString text = pictureTextAt(help->pos());
        if (!text.isEmpty()) {
            QToolTip::showText(help->globalPos(), text, viewport());
            return true;
        }
    }
    return QTextEdit::viewportEvent(event);
}

QString NoteEditor::linkTargetAt(const QPoint& viewportPoint) const {
    return anchorAt(viewportPoint);
}

void NoteEditor::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Only space, Enter, Return and Tab count, and only without Ctrl or Alt and when editable.
    const bool endsWord =
        (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !isReadOnly();
    if (endsWord) {
        // The address and the key are one step for undo.
        QTextCursor caret = textCursor();
        // An edit block wraps both the link change and the key's own edit, so one undo removes
        // both.
        caret.beginEditBlock();
        linkAddressBeforeCaret(caret);
        // What is typed after a link is plain text.
        QTextCursor typing = textCursor();
        // The anchor format is cleared only when there is no selection, so text typed straight
        // after a link does not extend it.
        if (!typing.hasSelection() && typing.charFormat().isAnchor())
            setCurrentCharFormat(withoutLink(typing.charFormat()));
        QTextEdit::keyPressEvent(event);
        caret.endEditBlock();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void NoteEditor::mousePressEvent(QMouseEvent* event) {
    // Follows a link on a left press with Ctrl while editing, or with a plain click when
    // read-only. The event is not passed on, so the caret does not move.
    if (event->button() == Qt::LeftButton && (isReadOnly() || event->modifiers() & Qt::ControlModifier)) {
        const QString target = anchorAt(event->position().toPoint());
        if (!target.isEmpty()) {
            event->accept();
            emit linkClicked(target);
            return;
        }
    }
    QTextEdit::mousePressEvent(event);
}

void NoteEditor::mouseMoveEvent(QMouseEvent* event) {
    QTextEdit::mouseMoveEvent(event);
    const bool follows = isReadOnly() || event->modifiers() & Qt::ControlModifier;
    // The hand cursor appears only while no mouse button is held, so dragging a selection keeps
    // the I-beam.
    const bool overLink =
        follows && event->buttons() == Qt::NoButton && !anchorAt(event->position().toPoint()).isEmpty();
    viewport()->setCursor(overLink ? Qt::PointingHandCursor : Qt::IBeamCursor);
}

}  // namespace kv::editor
