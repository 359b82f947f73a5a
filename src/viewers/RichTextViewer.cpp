/*
 * Shows an .rtf or .rvf file in the note editor and writes it back in either format. The
 * constructor builds the editor, find bar, page actions and caret panels, then createActions and
 * createPageMenus fill the Edit, Format, Paragraph, Insert and Table menus, and retranslate labels
 * them. showBytes loads the bytes into the editor's QTextDocument, through the note-document
 * loader into m_note or through the RTF reader into m_rtf, and startPageSetUp then derives the
 * page layout shown. bytesFor reverses this, choosing the format from the target name. A
 * Ctrl+click in the viewport goes through eventFilter to followLink.
 */
#include "viewers/RichTextViewer.h"

#include "editor/find/FindBar.h"
#include "editor/layout/PageFormats.h"
#include "editor/layout/ViewSettings.h"
#include "editor/note/LinkTargets.h"
#include "editor/note/NoteBody.h"
#include "editor/note/NoteTextDocument.h"
#include "editor/note/TextFormatting.h"
#include "editor/page/PageActions.h"
#include "editor/view/NoteEditor.h"
#include "editor/view/PageView.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"
#include "viewers/ViewerActions.h"

#include <QAction>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextBlock>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace kv {
namespace {

// Only the last suffix counts, compared lower-case: "a.RVF" is a note, "a.rvf.rtf" is not.
bool isNoteName(const QString& name) {
    return QFileInfo(name).suffix().toLower() == QLatin1String("rvf");
}

// RTF lengths are in twips, 1440 to the inch, so one twip is 25.4/1440 ≈ 0.01764 mm; 11906 twips
// come to about 210 mm.
constexpr double kMmPerTwip = 25.4 / 1440.0;

// The page a file without a page of its own is shown on.
editor::PageLayout viewerPage() {
    editor::PageLayout layout;
    layout.pageFormat = editor::kDefaultPageFormat;
    layout.marginLeft = layout.marginTop = layout.marginRight = layout.marginBottom = 10;
    return layout;
}

// The listed page format of a paper size, within a millimetre; A4 when none is that size.
int pageFormatOfSize(QSizeF mm) {
    // Both sizes are turned portrait before comparing, so a landscape 297×210 matches the same
    // format as 210×297.
    if (mm.width() > mm.height())
        mm.transpose();
    // The scan starts at index 1, so index 0 is never tried, and the first format within 1 mm on
    // both sides wins.
    for (int i = 1; i < editor::kPageFormatCount; ++i) {
        QSizeF format = editor::PageFormatSizeMm(i);
        if (format.width() > format.height())
            format.transpose();
        // Example: 11906×16838 twips is about 210.0×297.0 mm, which matches a listed 210×297
        // format because both differences are below 1.
        if (qAbs(format.width() - mm.width()) <= 1 && qAbs(format.height() - mm.height()) <= 1)
            return i;
    }
    return editor::kDefaultPageFormat;
}

editor::PageLayout layoutOfRtfPage(const rtf::RtfPage& page) {
    editor::PageLayout layout = viewerPage();
    // The paper size arrives in twips and is scaled to millimetres for the format lookup.
    layout.pageFormat = pageFormatOfSize(QSizeF(page.paperWidth, page.paperHeight) * kMmPerTwip);
    // Either the RTF landscape flag or a paper wider than tall marks landscape, because
    // pageFormatOfSize drops the orientation.
    layout.landscape = page.landscape || page.paperWidth > page.paperHeight;
    // Each margin is converted from twips to millimetres; a 1440-twip margin is 25.4 mm.
    layout.marginLeft = page.marginLeft * kMmPerTwip;
    layout.marginTop = page.marginTop * kMmPerTwip;
    layout.marginRight = page.marginRight * kMmPerTwip;
    layout.marginBottom = page.marginBottom * kMmPerTwip;
    return layout;
}

rtf::RtfPage rtfPageOfLayout(const editor::PageLayout& layout) {
    // The listed format size is put into the layout's orientation: the longer side becomes the
    // width when landscape and the height otherwise.
    const QSizeF mm = editor::PageFormatSizeMm(layout.pageFormat);
    // Millimetres go back to twips rounded to the nearest: 210 mm is 11905.5 twips, which gives
    // 11906.
    const auto twips = [](double millimetres) { return qRound(millimetres / kMmPerTwip); };
    rtf::RtfPage page;
    page.landscape = layout.landscape;
    page.paperWidth = twips(layout.landscape ? qMax(mm.width(), mm.height()) : qMin(mm.width(), mm.height()));
    page.paperHeight = twips(layout.landscape ? qMin(mm.width(), mm.height()) : qMax(mm.width(), mm.height()));
    page.marginLeft = twips(layout.marginLeft);
    page.marginTop = twips(layout.marginTop);
    page.marginRight = twips(layout.marginRight);
    page.marginBottom = twips(layout.marginBottom);
    return page;
}

// The position of the anchor `name`, or -1.
int anchorPosition(const QTextDocument& document, const QString& name) {
    // Walks every fragment of every block and returns the start of the first fragment whose
    // character format lists the name among its anchors. The cost is linear in the number of
    // fragments.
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
    // Mouse events reach the viewport, not the editor itself, so eventFilter watches the viewport
    // to catch Ctrl+click.
    m_edit->viewport()->installEventFilter(this);
    m_find = new editor::FindBar(m_edit, this);
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Stretch 1 gives the editor all spare height, and the find bar keeps only its own height.
    column->addWidget(m_edit, 1);
    column->addWidget(m_find);
    setContent(content);
    // m_note gets the viewer page before PageActions is built on it below.
    m_note.layout = viewerPage();
    // Pictures kept by name: an attachment of the open knowledge base, or a file.
    m_edit->noteDocument()->setPictureLoader([this](const QString& name) {
        // A name that parses as an attachment link is read through the host, which needs an id. A
        // missing id or a failed read gives empty bytes.
        const editor::LinkTarget target = editor::parseLinkTarget(name);
        if (target.kind == editor::LinkTargetKind::Attachment) {
            Result<QByteArray> bytes = target.id ? this->host().readAttachment(*target.id, name) : QByteArray();
            return bytes ? *bytes : QByteArray();
        }
        QFile file(name);
        // Any other name is read as a file path, capped at 64 MB (64 << 20 bytes). A name that is
        // not an existing file, or that cannot be opened, gives empty bytes.
        return QFileInfo(name).isFile() && file.open(QIODevice::ReadOnly) ? file.read(64LL << 20) : QByteArray();
    });
    // The display name is read at each call rather than captured now, so a later rename is seen.
    m_pages = new editor::PageActions(
        m_edit, m_note, [this] { return this->document().displayName; }, this);
    // The viewer keeps its page format and zoom: the boxes that change them are not shown.
    m_pages->zoomBox()->hide();
    m_pages->pageFormatBox()->hide();
    m_line = new QLabel(this);
    m_column = new QLabel(this);
    for (QLabel* panel : {m_line, m_column}) {
        panel->setMinimumWidth(70);
        statusBar()->addWidget(panel);
    }
    m_message = [this](const QString& text) { QMessageBox::warning(this, QApplication::applicationName(), text); };
    // createPageMenus adds m_editMenu, m_formatMenu and m_paragraphMenu, which createActions
    // makes, so the two calls must run in this order.
    createActions();
    createPageMenus();
    // The save command follows the QTextDocument modified flag, which showBytes and setUnmodified
    // clear.
    connect(m_edit->document(), &QTextDocument::modificationChanged, this, [this] { updateSave(); });
    connect(m_edit, &QTextEdit::cursorPositionChanged, this, &RichTextViewer::updateCaret);
    // Called again once the actions and menus exist, because retranslate skips the captions while
    // m_actions is empty.
    retranslate();
}

void RichTextViewer::createActions() {
    // make creates a named action, stores it in m_actions under its object name for action() and
    // retranslate, and connects its trigger.
    auto make = [this](const char* name, const QKeySequence& keys, auto slot) {
        QAction* a = makeViewerAction(this, name);
        a->setShortcut(keys);
        m_actions.insert(a->objectName(), a);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    // character builds a handler that reads the caret's current format and writes only the toggled
    // property into an empty format. That format is merged over the cursor, so the other
    // properties stay as they are.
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
    m_editMenu->addSeparator();
    m_editMenu->addAction(make("ActionSearch", QKeySequence::Find, [this] { m_find->activate(); }));
    m_formatMenu = new QMenu(this);
    m_formatMenu->setObjectName(QStringLiteral("FormatMenu"));
    m_formatMenu->addActions(
        {make("ActionBold", QKeySequence::Bold, character([](QTextCharFormat& f, const QTextCharFormat& now) {
                  // Bold toggles with DemiBold as the threshold: weight 600 counts as bold and
                  // becomes Normal, while weight 400 becomes Bold.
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
                  // Superscript and subscript share one property, so turning one on replaces the
                  // other, and pressing it again returns the text to normal.
                  const bool on = now.verticalAlignment() == QTextCharFormat::AlignSuperScript;
                  f.setVerticalAlignment(on ? QTextCharFormat::AlignNormal : QTextCharFormat::AlignSuperScript);
              })),
         make("ActionSubscript", {}, character([](QTextCharFormat& f, const QTextCharFormat& now) {
                  const bool on = now.verticalAlignment() == QTextCharFormat::AlignSubScript;
                  f.setVerticalAlignment(on ? QTextCharFormat::AlignNormal : QTextCharFormat::AlignSubScript);
              }))});
    m_paragraphMenu = new QMenu(this);
    m_paragraphMenu->setObjectName(QStringLiteral("ParagraphMenu"));
    // Left and right carry AlignAbsolute, so they stay left and right even in right-to-left text.
    m_paragraphMenu->addActions({make("ActionAlignLeft", {}, align(Qt::AlignLeft | Qt::AlignAbsolute)),
                                 make("ActionAlignCenter", {}, align(Qt::AlignHCenter)),
                                 make("ActionAlignRight", {}, align(Qt::AlignRight | Qt::AlignAbsolute)),
                                 make("ActionJustify", {}, align(Qt::AlignJustify))});
    m_paragraphMenu->addSeparator();
    m_paragraphMenu->addActions({make("ActionBullets", {}, list(QTextListFormat::ListDisc)),
                                 make("ActionNumbering", {}, list(QTextListFormat::ListDecimal))});
    // The tool bar reuses actions from m_actions by their names, all of which are created above.
    toolBar()->addActions({m_actions[QStringLiteral("ActionUndo")], m_actions[QStringLiteral("ActionRedo")]});
    toolBar()->addSeparator();
    toolBar()->addActions({m_actions[QStringLiteral("ActionBold")], m_actions[QStringLiteral("ActionItalic")],
                           m_actions[QStringLiteral("ActionUnderline")]});
}

void RichTextViewer::createPageMenus() {
    // Background is not made through make(), so it is entered into m_actions by hand to get a
    // caption from retranslate.
    QAction* background = makeViewerAction(this, "ActionBackground");
    m_actions.insert(background->objectName(), background);
    connect(background, &QAction::triggered, this, &RichTextViewer::chooseBackground);
    // Background, Page Setup, Print and Print Preview before Close.
    QAction* close = fileMenu()->actions().value(3);
    fileMenu()->insertAction(close, background);
    // The page commands come from PageActions by id and go before Close in this order.
    for (const char* id : {"pageSetup", "print", "printPreview"})
        fileMenu()->insertAction(close, m_pages->action(QLatin1String(id)));
    fileMenu()->insertSeparator(close);
    m_insertMenu = new QMenu(this);
    m_insertMenu->setObjectName(QStringLiteral("InsertMenu"));
    m_insertMenu->addActions(m_pages->insertActions());
    m_tableMenu = new QMenu(this);
    m_tableMenu->setObjectName(QStringLiteral("TableMenu"));
    m_tableMenu->addActions(m_pages->tableActions());
    for (QMenu* menu : {m_editMenu, m_insertMenu, m_formatMenu, m_paragraphMenu, m_tableMenu})
        addMenu(menu);
    toolBar()->addSeparator();
    toolBar()->addAction(m_pages->action(QStringLiteral("print")));
}

void RichTextViewer::startPageSetUp() {
    // An .rvf file keeps the layout and properties it was loaded with. An RTF file takes its
    // layout from its own page, or from the viewer page when it has none, and gets no properties.
    if (!m_noteFormat) {
        m_note.layout = m_rtf.page ? layoutOfRtfPage(*m_rtf.page) : viewerPage();
        m_note.properties.clear();
    }
    // The viewer shows pages at 100 % whatever the file kept; header and footer stay hidden.
    editor::WriteViewMode(m_note, editor::ViewMode::Pages);
    editor::WriteZoom(m_note, editor::ZoomMode::Custom, 100);
    m_pages->setHasNote(true);
    m_pages->noteLoaded();
    // The edit palette follows the background of the layout just chosen.
    applyBackground();
}

void RichTextViewer::chooseBackground() {
    // An empty or unparsable background gives an invalid QColor, so the dialog then starts on
    // white.
    const QColor start(m_note.layout.background);
    const QColor chosen = QColorDialog::getColor(start.isValid() ? start : QColor(Qt::white), this,
                                                 i18n::asTitle(i18n::text("toolbars.background")));
    // Cancel returns an invalid colour, and picking the current colour, compared by its #rrggbb
    // name, changes nothing either.
    if (!chosen.isValid() || chosen.name() == m_note.layout.background)
        return;
    editor::PageLayout layout = m_note.layout;
    layout.background = chosen.name();
    // A page set-up change: one undo step of the text, and the document is changed.
    m_pages->setPageLayout(layout);
    applyBackground();
}

void RichTextViewer::applyBackground() {
    QPalette palette = m_edit->palette();
    const QColor background(m_note.layout.background);
    // An invalid or empty background falls back to the application palette's Base colour.
    palette.setColor(QPalette::Base, background.isValid() ? background : QApplication::palette().color(QPalette::Base));
    m_edit->setPalette(palette);
}

void RichTextViewer::retranslate() {
    Viewer::retranslate();
    // Before createActions has run, the menus do not exist yet, so only the base captions are set.
    if (m_actions.isEmpty())
        return;
    // Pairs each action's object name with its translation key. An action added in createActions
    // needs a line here to get a caption.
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
        {"ActionSearch", "toolbars.find"},
        {"ActionBackground", "toolbars.background"},
    };
    for (const auto& [name, key] : captions)
        setActionTexts(m_actions[QLatin1String(name)], i18n::text(key));
    m_editMenu->setTitle(i18n::cmd(14));
    m_formatMenu->setTitle(i18n::cmd(15));
    m_paragraphMenu->setTitle(i18n::cmd(17));
    // The Insert and Table menus are made later, in createPageMenus, so they are checked before
    // use.
    if (m_insertMenu) {
        m_insertMenu->setTitle(i18n::cmd(18));
        m_tableMenu->setTitle(i18n::cmd(19));
    }
    // The line and column panels carry translated text, so they are refreshed as well.
    updateCaret();
}

Status RichTextViewer::showBytes(const QByteArray& bytes) {
    QTextDocument* document = m_edit->document();
    // Undo is off while loading so the load itself cannot be undone. It is turned back on after
    // the page set-up.
    document->setUndoRedoEnabled(false);
    // A default Status means success. A failed load replaces it, yet the viewer still goes on to
    // set up the page.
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
        // The RTF reader fills the document directly and returns the page, header, footer and
        // pictures kept for writing back. On failure m_rtf keeps its earlier value.
        Result<rtf::RtfExtras> extras = rtf::readRtf(bytes, *document);
        if (extras)
            m_rtf = std::move(*extras);
        else
            shown = makeError(Damaged, i18n::text("rtfviewer.damaged").arg(this->document().displayName));
    }
    // This runs on failure too, so a damaged file is still shown on a page.
    startPageSetUp();
    document->setUndoRedoEnabled(true);
    // Cleared after all the loading is done, so the freshly opened document counts as unchanged.
    document->setModified(false);
    m_edit->moveCursor(QTextCursor::Start);
    // The pages are laid out once the view has its size: show the first one from its top then.
    QTimer::singleShot(0, m_edit, [edit = m_edit] { edit->verticalScrollBar()->setValue(0); });
    return shown;
}

Result<QByteArray> RichTextViewer::bytesFor(const QString& name) const {
    const QTextDocument& document = *m_edit->document();
    // The target name decides the format, not the format the file was read in: an RTF file
    // exported under an .rvf name is written as a note.
    if (isNoteName(name)) {
        // A copy of m_note gets the current body, so everything except the body is written as
        // loaded or as the page set-up left it.
        editor::NoteDocument note = m_note;
        note.bodyHtml = editor::storedHtmlOf(document);
        return editor::SaveNoteDocument(note);
    }
    rtf::RtfWriteOptions options;
    // The file's own page goes back as it came unless the page set-up changed it.
    options.page = m_rtf.page;
    // A note source always writes its layout as the RTF page. An RTF source writes its own page
    // back unchanged unless the layout now differs from what startPageSetUp derived from it.
    if (m_noteFormat || m_note.layout != (m_rtf.page ? layoutOfRtfPage(*m_rtf.page) : viewerPage()))
        options.page = rtfPageOfLayout(m_note.layout);
    // Header and footer come from whichever source the file was loaded from.
    options.headerHtml = m_noteFormat ? m_note.headerHtml : m_rtf.headerHtml;
    options.footerHtml = m_noteFormat ? m_note.footerHtml : m_rtf.footerHtml;
    // PNG and JPEG pictures go back as they were stored, not decoded and encoded again.
    const QList<rtf::RtfPicture> pictures = m_rtf.pictures;
    options.pictureBytes = [pictures](const QString& name) {
        for (const rtf::RtfPicture& p : pictures) {
            // Only PNG and JPEG pictures are matched by name. Any other format, or a name that was
            // not kept, returns empty bytes.
            if (p.name == name && (p.format == "png" || p.format == "jpeg"))
                return p.data;
        }
        return QByteArray();
    };
    options.binaryPictures = true;
    return rtf::writeRtf(document, options);
}

Result<QByteArray> RichTextViewer::contentBytes() const {
    // Saving uses the name the document was opened under, so an .rvf stays a note and anything
    // else stays RTF.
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
    // Line is the block number and column the position within the block, both counted from 1, so a
    // wrapped paragraph counts as one line.
    m_line->setText(i18n::text("viewers.line").arg(cursor.blockNumber() + 1));
    m_column->setText(i18n::text("viewers.column").arg(cursor.positionInBlock() + 1));
}

bool RichTextViewer::followLink(const QString& target) {
    // A "#name" target searches the document's anchors. A missing anchor falls through to the
    // message below.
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
        // An empty target, an invalid URL or a refused open all end in the message.
        if (!local.isEmpty() && url.isValid() && QDesktopServices::openUrl(url))
            return true;
    }
    m_message(i18n::text("rtfviewer.cannotNavigate").arg(target));
    return false;
}

bool RichTextViewer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Only a left-button release with Ctrl held follows a link, so plain clicks keep normal
        // editing.
        if (mouse->button() == Qt::LeftButton && (mouse->modifiers() & Qt::ControlModifier)) {
            const QString href = m_edit->anchorAt(mouse->position().toPoint());
            // Over a link the release is consumed, even when the link leads nowhere. Elsewhere the
            // event passes on to Viewer.
            if (!href.isEmpty()) {
                followLink(href);
                return true;
            }
        }
    }
    return Viewer::eventFilter(watched, event);
}

}  // namespace kv
