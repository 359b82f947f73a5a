#pragma once
// EditForm: the note editor pane. It shows exactly one note of the open knowledge base (or
// none), loads and saves its text, asks before unsaved changes are lost, and owns the Edit,
// Format and Paragraph commands.
//
// Integration (the main window):
//   - construct once with the KnowledgeBase and embed it in the editor pane;
//   - the tree's focus change calls ShowNote(id) for a note and ShowNoNote() for a folder, the
//     root or nothing; when the user cancels the save question the form emits nodeRequested(id) with
//     the note that stays current, and the tree must move back to it;
//   - closing the main window, or opening another file: call mayLeaveNote(); false means the
//     user cancelled and the window stays open;
//   - after a knowledge base is opened call LoadEditorPreferences(); before it is closed call
//     ShowNoNote() and then SaveEditorPreferences();
//   - the read-only switch calls SetEditorReadOnly(true) *before* the file becomes read-only
//     (so that pending changes are still saved) and SetEditorReadOnly(false) after it became
//     writable again;
//   - statusTextChanged(text) is the text of status-bar panel 1 ("Modified", the read-only
//     caption, "Loading the document..." or empty); saveAction() goes into the Document menu
//     with askSaveAction();
//     editActions(), formatActions(), paragraphActions() into the Edit, Format and Paragraph
//     menus; actions()->fontNameBox() and fontSizeBox() into a tool bar;
//   - spellingActions()->actions() open the Tools menu (Spelling, Auto Spelling, the dictionary
//     submenu, Spelling Options, Thesaurus);
//   - noteShown(id) points the attachment panel at the note (0: none); attachmentsAdded(id)
//     tells it that pasting added pictures to the note's attachments.
// A large note is loaded in the background: ShowNote returns at once with the note current but
// empty and read-only, and noteLoaded(id) follows when its text is in place. Switching to another
// note meanwhile drops that load; a note still loading is never saved.
// Identifiers are NODE ids; 0 means "no note".

#include "editor/AskSaveForm.h"
#include "editor/find/FindBar.h"
#include "editor/layout/EditorPreferences.h"
#include "editor/links/PictureInsertion.h"
#include "editor/note/NoteBody.h"
#include "editor/note/NoteDocument.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QMenu;
class QSplitter;
class QTextDocument;
class QTimer;
class QMimeData;
class QUrl;

namespace kv {
class KnowledgeBase;
class RenamePrompt;
}  // namespace kv

namespace kv::spelling {
class SpellingActions;
}

namespace kv::editor {

class AnchorsWindow;
class ObjectBrowser;
class EditActions;
class EditorRulers;
class PageThumbnails;
class RulerArea;
class NoteEditor;
class NoteDocumentLoader;
class PageActions;
class StyleActions;
struct LoadedNote;

// TEditForm in the design.
class EditForm : public QWidget {
    Q_OBJECT
public:
    struct SaveQuestionResult {
        AskSaveForm::Answer answer = AskSaveForm::Answer::Cancel;
        bool confirmChanges = true;
    };
    // Asks "Save changes to ...?"; by default the AskSaveForm dialog. Tests answer here.
    using SaveQuestion = std::function<SaveQuestionResult(const QString& noteName)>;
    // Shows a failure; by default a modal error box titled with the main window's caption.
    using MessageSink = std::function<void(const QString& message)>;
    // Warns that a link leads nowhere; by default a warning box titled "Error".
    using LinkWarning = std::function<void(const QString& message)>;
    // Hands an address to the system; false when it could not be opened.
    using SystemOpener = std::function<bool(const QUrl& url)>;

    explicit EditForm(KnowledgeBase& kb, QWidget* parent = nullptr);
    ~EditForm() override;

    void ShowNote(qint64 nodeId);
    void ShowNoNote();
    // Switches to another note (0: none), saving or asking first. False: the user cancelled.
    bool OpenNote(qint64 nodeId);
    // Saves the current note, asking first when `askFirst`. True: the caller may go on.
    bool SaveNote(bool askFirst);
    void LoadNote();
    void SetEditorReadOnly(bool readOnly);
    // The display switches of the open knowledge base; a failure is shown, and false. Saving
    // also saves a changed note.
    bool LoadEditorPreferences();
    bool SaveEditorPreferences();
    // Leaves the current note (saving or asking as on a switch); false when the user cancelled.
    bool mayLeaveNote();

    qint64 currentNoteId() const { return m_current; }
    // The current note's text is still being loaded in the background.
    bool isLoadingNote() const;
    bool isModified() const;
    bool isEditorReadOnly() const { return m_readOnly; }
    bool confirmChanges() const;
    // An anchor to scroll to once the next note is loaded (link following).
    void setPendingAnchor(const QString& anchor) { m_pendingAnchor = anchor; }
    QString pendingAnchor() const { return m_pendingAnchor; }

    // Follows a link target as a click on it does: an anchor of this note is scrolled to, a note
    // is asked for with nodeLinkFollowed (its anchor pending), an attachment with
    // attachmentLinkFollowed, anything else is handed to the system. A note or attachment target
    // without a valid id does nothing.
    void followLink(const QString& target);
    // Moves the caret to the anchor of that name and shows it; false when the note has none.
    bool goToAnchor(const QString& name);
    void setLinkHooks(LinkWarning warning, SystemOpener opener);

    // The find bar under the editor; the Search, Find Next and Find Previous commands.
    FindBar* findBar() const { return m_findBar; }
    QList<QAction*> findActions() const;
    // The buttons on the vertical scroll bar that step from object to object.
    ObjectBrowser* objectBrowser() const { return m_browser; }
    // Hyperlink... and Remove Hyperlinks of the Insert menu.
    QList<QAction*> linkActions() const;
    // Anchors: shows the anchors window (made on first use).
    QAction* anchorsAction() const { return m_anchorsAction; }
    AnchorsWindow* anchorsWindow();
    // Inserts a picture as chosen in the picture dialog: a file from disk is attached to the note
    // first, an attachment also becomes a link to itself. False when nothing was inserted.
    bool insertPicture(const PictureChoice& choice);
    bool insertPictureDialog();
    QAction* insertPictureAction() const { return m_insertPicture; }
    // Asked when a picture from disk has the name of an attachment the note has already; the
    // attachment panel's rename question unless replaced.
    void setPictureRenamePrompt(std::unique_ptr<RenamePrompt> prompt);
    // Object Properties of the Edit menu: the properties of the picture at the caret.
    QAction* objectPropertiesAction() const { return m_objectProperties; }
    // The document position of the picture right at or before the caret, if any.
    std::optional<int> pictureAtCaret() const;
    bool editPictureProperties();
    // Gives the picture at `position` the properties chosen; a picture changed for another one
    // is attached first when it comes from disk, and leads to its attachment. One undo step.
    bool applyPictureProperties(int position, const PictureChoice& choice, bool pictureChanged);
    // Opens the hyperlink dialog for the selection or the link at the caret; true when a link
    // was made.
    bool editHyperlink();

    EditorPreferences preferences() const { return m_preferences; }
    void setPreferences(const EditorPreferences& preferences);

    QAction* saveAction() const { return m_save; }
    QAction* askSaveAction() const { return m_askSave; }
    QList<QAction*> editActions() const;
    QList<QAction*> formatActions() const;
    QList<QAction*> paragraphActions() const;
    // View menu (view modes, zoom, fit, orientation), Table and Insert menus; Page numbers,
    // Print and Print preview for the Document menu; the zoom and page-format boxes for a tool bar.
    QList<QAction*> viewActions() const;
    QList<QAction*> tableActions() const;
    QList<QAction*> insertActions() const;
    QList<QAction*> documentPageActions() const;
    PageActions* pageActions() const { return m_pages; }
    EditActions* actions() const { return m_actions; }
    // The Styles menu's commands and the style box.
    StyleActions* styleActions() const { return m_styles; }
    // Spelling, Auto Spelling (with its dictionary menu), Spelling Options and Thesaurus.
    spelling::SpellingActions* spellingActions() const { return m_spelling; }
    NoteEditor* editor() const { return m_editor; }
    // The stored parts of the current note besides the body (properties, layout, header, footer).
    const NoteDocument& noteDocument() const { return m_note; }

    void setSaveQuestion(SaveQuestion question) { m_question = std::move(question); }
    void setMessageSink(MessageSink sink) { m_messages = std::move(sink); }
    // Adds to the context menu after its edit commands (the clipboard history's submenu).
    void setContextMenuHook(std::function<void(QMenu* menu)> hook) { m_contextMenuHook = std::move(hook); }

signals:
    void statusTextChanged(const QString& panelText);
    // The caret's page, line and column for the status bar; empty without a note.
    void caretStatusChanged(const QString& page, const QString& line, const QString& column);
    void saveEnabledChanged(bool enabled);
    void modifiedChanged(bool modified);
    void nodeRequested(qint64 nodeId);
    void noteShown(qint64 nodeId);
    // The text of the current note is in the editor (at once for a small note, later for a
    // large one); not sent for a note that failed to load.
    void noteLoaded(qint64 nodeId);
    void attachmentsAdded(qint64 nodeId);
    // A link to a note or to an attachment was followed.
    void nodeLinkFollowed(qint64 nodeId);
    void attachmentLinkFollowed(qint64 attachId);

private:
    void clearEditor();
    void setUpNewNote();
    // Puts the note loaded here (m_note with its body HTML) into the editor.
    void applyLoadedNote();
    // The parts of m_note besides its text: background, page set-up, page-number defaults.
    void applyNoteSettings();
    void appendNextPiece();
    void finishBackgroundLoad(LoadedNote& loaded);
    void setLoadingState(bool loading);
    void updateModifiedState();
    void showMessage(const QString& key);
    // The caption of `key` with the cause the store gave.
    void showError(const QString& key, const Error& error);
    void showText(const QString& message);
    void setSaveEnabled(bool enabled);
    void applyPreferences();
    void updateCaretStatus();
    void wirePagePanels();
    void retranslate();
    NewNoteSettings newNoteSettings() const;
    SaveQuestionResult askSave(const QString& noteName);
    std::optional<QString> storePicture(const QByteArray& data, const QString& extension);
    void createFindActions();
    void createLinkActions();
    void createPictureActions();
    // The name a chosen picture goes into the note by: an attachment keeps its own, a file from
    // disk is attached to the note first. Empty when nothing could be attached (after a message).
    QString attachedPictureName(const QString& source);
    bool dropPictures(const QMimeData* data);
    void warnLink(const QString& target);

    KnowledgeBase& m_kb;
    NoteEditor* m_editor;
    EditActions* m_actions;
    StyleActions* m_styles;
    spelling::SpellingActions* m_spelling;
    PageActions* m_pages = nullptr;
    QSplitter* m_splitter;
    RulerArea* m_rulerArea;
    PageThumbnails* m_thumbnails;
    EditorRulers* m_rulers = nullptr;
    QTimer* m_caretStatus;  // gathers the caret moves of one event into one status update
    QAction* m_save;
    QAction* m_askSave;
    qint64 m_current = 0;
    NoteDocument m_note;
    NewNoteSettings m_pageNumbers;  // page-number settings of the note shown last
    EditorPreferences m_preferences;
    QString m_pendingAnchor;
    QString m_statusText;
    bool m_readOnly = false;
    bool m_damaged = false;  // the current note could not be read; it is shown empty and never saved
    bool m_loading = false;
    NoteDocumentLoader* m_loader;
    // The pieces of a note read in the background, put into the editor one per event-loop turn.
    std::vector<std::unique_ptr<QTextDocument>> m_pendingPieces;
    std::size_t m_nextPiece = 0;
    quint64 m_loadNumber = 0;   // counts the loads begun; a piece of an older one is not put in
    bool m_saveFailed = false;  // the last save of the current note failed
    SaveQuestion m_question;
    MessageSink m_messages;
    std::function<void(QMenu*)> m_contextMenuHook;
    LinkWarning m_linkWarning;
    SystemOpener m_systemOpener;
    FindBar* m_findBar;
    QAction* m_search = nullptr;
    QAction* m_findNext = nullptr;
    QAction* m_findPrevious = nullptr;
    QAction* m_insertLink = nullptr;
    QAction* m_removeLinks = nullptr;
    QAction* m_anchorsAction = nullptr;
    QAction* m_insertPicture = nullptr;
    QAction* m_objectProperties = nullptr;
    std::unique_ptr<RenamePrompt> m_pictureRenamePrompt;
    ObjectBrowser* m_browser = nullptr;
    AnchorsWindow* m_anchors = nullptr;
};

}  // namespace kv::editor
