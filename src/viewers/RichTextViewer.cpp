#include "viewers/RichTextViewer.h"

#include "editor/note/NoteBody.h"
#include "editor/note/TextFormatting.h"
#include "editor/view/NoteEditor.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"
#include "viewers/ViewerActions.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTextBlock>
#include <QToolBar>
#include <QUrl>

namespace kv {
namespace {

bool isNoteName(const QString& name) {
    return QFileInfo(name).suffix().toLower() == QLatin1String("rvf");
}

// The position of the anchor `name`, or -1.
int anchorPosition(const QTextDocument& document, const QString& name) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().anchorNames().contains(name))
                return it.fragment().position();
        }
    }
    return -1;
}

}  // namespace

RichTextViewer::RichTextViewer(ViewerHost& host, const ViewerDocument& document, QWidget* parent)
    : Viewer(host, document, parent), m_noteFormat(isNoteName(document.displayName)) {
    setObjectName(QStringLiteral("RtfViewer"));
    m_edit = new editor::NoteEditor(this);
    m_edit->setObjectName(QStringLiteral("RichEdit"));
    m_edit->setFrameShape(QFrame::NoFrame);
    m_edit->setTabChangesFocus(false);
    m_edit->viewport()->installEventFilter(this);
    setContent(m_edit);
    m_line = new QLabel(this);
    m_column = new QLabel(this);
    for (QLabel* panel : {m_line, m_column}) {
        panel->setMinimumWidth(70);
        statusBar()->addWidget(panel);
    }
    m_message = [this](const QString& text) { QMessageBox::warning(this, QApplication::applicationName(), text); };
    createActions();
    connect(m_edit->document(), &QTextDocument::modificationChanged, this, [this] { updateSave(); });
    connect(m_edit, &QTextEdit::cursorPositionChanged, this, &RichTextViewer::updateCaret);
    retranslate();
}

void RichTextViewer::createActions() {
    auto make = [this](const char* name, const QKeySequence& keys, auto slot) {
        QAction* a = makeViewerAction(this, name);
        a->setShortcut(keys);
        m_actions.insert(a->objectName(), a);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    auto character = [this](auto change) {
        return [this, change] {
            QTextCharFormat format;
            change(format, m_edit->currentCharFormat());
            QTextCursor cursor = m_edit->textCursor();
            editor::mergeCharFormat(cursor, format);
            m_edit->setTextCursor(cursor);
        };
    };
    auto align = [this](Qt::Alignment alignment) {
        return [this, alignment] { editor::setAlignment(m_edit->textCursor(), alignment); };
    };
    auto list = [this](QTextListFormat::Style style) {
        return [this, style] { editor::setListStyle(m_edit->textCursor(), style); };
    };
    m_editMenu = new QMenu(this);
    m_editMenu->setObjectName(QStringLiteral("EditMenu"));
    m_editMenu->addActions({make("ActionUndo", QKeySequence::Undo, [this] { m_edit->undo(); }),
                            make("ActionRedo", QKeySequence::Redo, [this] { m_edit->redo(); })});
    m_editMenu->addSeparator();
    m_editMenu->addActions({make("ActionCut", QKeySequence::Cut, [this] { m_edit->cut(); }),
                            make("ActionCopy", QKeySequence::Copy, [this] { m_edit->copy(); }),
                            make("ActionPaste", QKeySequence::Paste, [this] { m_edit->paste(); }),
                            make("ActionSelectAll", QKeySequence::SelectAll, [this] { m_edit->selectAll(); })});
    m_formatMenu = new QMenu(this);
    m_formatMenu->setObjectName(QStringLiteral("FormatMenu"));
    m_formatMenu->addActions(
        {make("ActionBold", QKeySequence::Bold, character([](QTextCharFormat& f, const QTextCharFormat& now) {
                  f.setFontWeight(now.fontWeight() >= QFont::DemiBold ? QFont::Normal : QFont::Bold);
              })),
         make("ActionItalic", QKeySequence::Italic,
              character([](QTextCharFormat& f, const QTextCharFormat& now) { f.setFontItalic(!now.fontItalic()); })),
         make("ActionUnderline", QKeySequence::Underline, character([](QTextCharFormat& f, const QTextCharFormat& now) {
                  f.setFontUnderline(!now.fontUnderline());
              })),
         make("ActionStrikeOut", {}, character([](QTextCharFormat& f, const QTextCharFormat& now) {
                  f.setFontStrikeOut(!now.fontStrikeOut());
              })),
         make("ActionSuperscript", {}, character([](QTextCharFormat& f, const QTextCharFormat& now) {
                  const bool on = now.verticalAlignment() == QTextCharFormat::AlignSuperScript;
                  f.setVerticalAlignment(on ? QTextCharFormat::AlignNormal : QTextCharFormat::AlignSuperScript);
              })),
         make("ActionSubscript", {}, character([](QTextCharFormat& f, const QTextCharFormat& now) {
                  const bool on = now.verticalAlignment() == QTextCharFormat::AlignSubScript;
                  f.setVerticalAlignment(on ? QTextCharFormat::AlignNormal : QTextCharFormat::AlignSubScript);
              }))});
    m_paragraphMenu = new QMenu(this);
    m_paragraphMenu->setObjectName(QStringLiteral("ParagraphMenu"));
    m_paragraphMenu->addActions({make("ActionAlignLeft", {}, align(Qt::AlignLeft | Qt::AlignAbsolute)),
                                 make("ActionAlignCenter", {}, align(Qt::AlignHCenter)),
                                 make("ActionAlignRight", {}, align(Qt::AlignRight | Qt::AlignAbsolute)),
                                 make("ActionJustify", {}, align(Qt::AlignJustify))});
    m_paragraphMenu->addSeparator();
    m_paragraphMenu->addActions({make("ActionBullets", {}, list(QTextListFormat::ListDisc)),
                                 make("ActionNumbering", {}, list(QTextListFormat::ListDecimal))});
    addMenu(m_editMenu);
    addMenu(m_formatMenu);
    addMenu(m_paragraphMenu);
    toolBar()->addActions({m_actions[QStringLiteral("ActionUndo")], m_actions[QStringLiteral("ActionRedo")]});
    toolBar()->addSeparator();
    toolBar()->addActions({m_actions[QStringLiteral("ActionBold")], m_actions[QStringLiteral("ActionItalic")],
                           m_actions[QStringLiteral("ActionUnderline")]});
}

void RichTextViewer::retranslate() {
    Viewer::retranslate();
    if (m_actions.isEmpty())
        return;
    const std::pair<const char*, const char*> captions[] = {
        {"ActionUndo", "editor.undo"},
        {"ActionRedo", "editor.redo"},
        {"ActionCut", "editor.cut"},
        {"ActionCopy", "editor.copy"},
        {"ActionPaste", "editor.paste"},
        {"ActionSelectAll", "editor.selectAll"},
        {"ActionBold", "editor.bold"},
        {"ActionItalic", "editor.italic"},
        {"ActionUnderline", "editor.underline"},
        {"ActionStrikeOut", "editor.strike"},
        {"ActionSuperscript", "editor.superscript"},
        {"ActionSubscript", "editor.subscript"},
        {"ActionAlignLeft", "editor.alignLeft"},
        {"ActionAlignCenter", "editor.alignCenter"},
        {"ActionAlignRight", "editor.alignRight"},
        {"ActionJustify", "editor.justify"},
        {"ActionBullets", "editor.bullets"},
        {"ActionNumbering", "editor.numbering"},
    };
    for (const auto& [name, key] : captions)
        setActionTexts(m_actions[QLatin1String(name)], i18n::text(key));
    m_editMenu->setTitle(i18n::cmd(14));
    m_formatMenu->setTitle(i18n::cmd(15));
    m_paragraphMenu->setTitle(i18n::cmd(17));
    updateCaret();
}

Status RichTextViewer::showBytes(const QByteArray& bytes) {
    QTextDocument* document = m_edit->document();
    document->setUndoRedoEnabled(false);
    Status shown;
    if (m_noteFormat) {
        Result<editor::NoteDocument> note = editor::LoadNoteDocument(bytes);
        if (note) {
            m_note = std::move(*note);
            editor::loadHtmlInto(*document, m_note.bodyHtml, m_note.layout);
        } else {
            shown = makeError(Damaged, i18n::text("rtfviewer.damaged").arg(this->document().displayName));
        }
    } else {
        Result<rtf::RtfExtras> extras = rtf::readRtf(bytes, *document);
        if (extras)
            m_rtf = std::move(*extras);
        else
            shown = makeError(Damaged, i18n::text("rtfviewer.damaged").arg(this->document().displayName));
    }
    document->setUndoRedoEnabled(true);
    document->setModified(false);
    m_edit->moveCursor(QTextCursor::Start);
    return shown;
}

Result<QByteArray> RichTextViewer::bytesFor(const QString& name) const {
    const QTextDocument& document = *m_edit->document();
    if (isNoteName(name)) {
        editor::NoteDocument note = m_note;
        note.bodyHtml = editor::storedHtmlOf(document);
        return editor::SaveNoteDocument(note);
    }
    rtf::RtfWriteOptions options;
    options.page = m_rtf.page;
    options.headerHtml = m_noteFormat ? m_note.headerHtml : m_rtf.headerHtml;
    options.footerHtml = m_noteFormat ? m_note.footerHtml : m_rtf.footerHtml;
    // PNG and JPEG pictures go back as they were stored, not decoded and encoded again.
    const QList<rtf::RtfPicture> pictures = m_rtf.pictures;
    options.pictureBytes = [pictures](const QString& name) {
        for (const rtf::RtfPicture& p : pictures) {
            if (p.name == name && (p.format == "png" || p.format == "jpeg"))
                return p.data;
        }
        return QByteArray();
    };
    options.binaryPictures = true;
    return rtf::writeRtf(document, options);
}

Result<QByteArray> RichTextViewer::contentBytes() const {
    return bytesFor(document().displayName);
}

bool RichTextViewer::isModified() const {
    return m_edit->document()->isModified();
}

void RichTextViewer::setUnmodified() {
    m_edit->document()->setModified(false);
}

QWidget* RichTextViewer::focusTarget() const {
    return m_edit;
}

void RichTextViewer::updateCaret() {
    const QTextCursor cursor = m_edit->textCursor();
    m_line->setText(i18n::text("viewers.line").arg(cursor.blockNumber() + 1));
    m_column->setText(i18n::text("viewers.column").arg(cursor.positionInBlock() + 1));
}

bool RichTextViewer::followLink(const QString& target) {
    if (target.startsWith(QLatin1Char('#'))) {
        const int at = anchorPosition(*m_edit->document(), target.mid(1));
        if (at >= 0) {
            QTextCursor cursor = m_edit->textCursor();
            cursor.setPosition(at);
            m_edit->setTextCursor(cursor);
            m_edit->ensureCursorVisible();
            return true;
        }
    } else {
        QString local = target;
        if (local.startsWith(QLatin1String("file:///"), Qt::CaseInsensitive))
            local = local.mid(8);
        const QUrl url = QUrl::fromUserInput(local);
        if (!local.isEmpty() && url.isValid() && QDesktopServices::openUrl(url))
            return true;
    }
    m_message(i18n::text("rtfviewer.cannotNavigate").arg(target));
    return false;
}

bool RichTextViewer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && (mouse->modifiers() & Qt::ControlModifier)) {
            const QString href = m_edit->anchorAt(mouse->position().toPoint());
            if (!href.isEmpty()) {
                followLink(href);
                return true;
            }
        }
    }
    return Viewer::eventFilter(watched, event);
}

}  // namespace kv
