// The edit form's pictures: the Insert Picture command, and picture files or attachment rows
// dropped onto the editor. Every picture of a note is an attachment of it, named in the text
// "Attach:\<id><ext>".

#include "editor/EditForm.h"

#include "attachments/AskRenameForm.h"
#include "attachments/AttachStore.h"
#include "attachments/AttachTransfer.h"
#include "editor/links/InsertPictureDialog.h"
#include "editor/links/PicturePropertiesDialog.h"
#include "editor/note/LinkEditing.h"
#include "editor/note/LinkTargets.h"
#include "editor/view/NoteEditor.h"
#include "i18n/Translator.h"
#include "store/KnowledgeBase.h"

#include <QAction>
#include <QFileInfo>
#include <QMimeData>

namespace kv::editor {

void EditForm::setPictureRenamePrompt(std::unique_ptr<RenamePrompt> prompt) {
    // attachedPictureName makes the default rename prompt only when none was set here.
    m_pictureRenamePrompt = std::move(prompt);
}

QString EditForm::attachedPictureName(const QString& source) {
    // A target that already names an attachment is used as it stands; anything else is a file path
    // to import.
    if (parseLinkTarget(source).kind == LinkTargetKind::Attachment)
        return source;
    // A name the note's attachments have already is asked about, as the panel's Import does.
    if (!m_pictureRenamePrompt)
        m_pictureRenamePrompt = std::make_unique<AskRenamePrompt>(this);
    AttachStore store(m_kb);
    // The store only borrows the prompt; m_pictureRenamePrompt owns it and outlives the local
    // store.
    store.setRenamePrompt(m_pictureRenamePrompt.get());
    const ImportResult imported = store.ImportPaths(m_current, 0, {source});
    if (imported.ids.isEmpty()) {
        // Nothing imported with a good status (the prompt may have declined) returns empty with no
        // message; only a store error is shown.
        if (!imported.status)
            showError(QStringLiteral("editor.pictureNotStored"), imported.status.error());
        return {};
    }
    emit attachmentsAdded(m_current);
    // The first new id with the file's own name; e.g. "/pics/cat.png" is linked as "cat.png" under
    // the new attachment id.
    return attachLinkTarget(imported.ids.first(), QFileInfo(source).fileName());
}

bool EditForm::insertPicture(const PictureChoice& choice) {
    if (m_current == 0 || m_editor->isReadOnly() || choice.name.isEmpty())
        return false;
    // Judged on the chosen name before importing, because the name returned for a disk file is an
    // attachment target too. Only pictures picked among the attachments get a link.
    const bool attached = parseLinkTarget(choice.name).kind == LinkTargetKind::Attachment;
    const QString name = attachedPictureName(choice.name);
    if (name.isEmpty())
        return false;
    QTextCursor cursor = m_editor->textCursor();
    // The edit block makes the insertion a single undo step.
    cursor.beginEditBlock();
    QTextImageFormat format = pictureFormat(name, choice);
    // A picture chosen among the attachments leads to it.
    if (attached)
        format.merge(linkFormat(name));
    cursor.insertImage(format);
    cursor.endEditBlock();
    m_editor->setTextCursor(cursor);
    return true;
}

bool EditForm::insertPictureDialog() {
    if (m_current == 0 || m_editor->isReadOnly())
        return false;
    InsertPictureDialog dialog(m_kb, m_current, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return insertPicture(dialog.choice());
}

bool EditForm::dropPictures(const QMimeData* data) {
    if (m_current == 0 || !data)
        return false;
    QList<PictureChoice> pictures;
    // Attachment rows are taken only when they come from this same knowledge base file. Rows from
    // another base fall to the file-path branch instead.
    if (const std::optional<AttachTransfer> rows = decodeTransfer(data); rows && rows->knowledgeBase == m_kb.path()) {
        AttachStore store(m_kb);
        for (const AttachId id : rows->ids) {
            const auto record = store.GetAttach(id);
            // Missing records, failed lookups, folders and names without a picture extension are
            // skipped.
            if (record && record->has_value() && !(*record)->isFolder() && isPictureFileName((*record)->name))
                pictures.append({attachLinkTarget(id, (*record)->name)});
        }
    } else {
        for (const QString& path : offeredPaths(data))
            if (QFileInfo(path).isFile() && isPictureFileName(path))
                pictures.append({path});
    }
    if (pictures.isEmpty())
        return false;
    for (const PictureChoice& picture : pictures)
        insertPicture(picture);
    return true;
}

std::optional<int> EditForm::pictureAtCaret() const {
    const QTextDocument* doc = m_editor->document();
    const int caret = m_editor->textCursor().position();
    // Checks the character right after the caret first, then the one before; e.g. caret 10 looks
    // at position 10, then 9.
    for (const int at : {caret, caret - 1}) {
        // U+FFFC also stands for objects other than pictures, so the format is checked as well.
        if (at < 0 || doc->characterAt(at) != QChar::ObjectReplacementCharacter)
            continue;
        QTextCursor cursor(const_cast<QTextDocument*>(doc));
        // cursor.setPosition(at + 1) makes the cursor's format that of the character at `at`.
        cursor.setPosition(at + 1);  // the format of the character before the cursor
        if (cursor.charFormat().isImageFormat())
            return at;
    }
    return std::nullopt;
}

bool EditForm::editPictureProperties() {
    const std::optional<int> at = pictureAtCaret();
    if (m_current == 0 || m_editor->isReadOnly() || !at)
        return false;
    QTextCursor cursor(m_editor->document());
    // Position after the picture, so charFormat yields the picture's own format for the dialog.
    cursor.setPosition(*at + 1);
    PicturePropertiesDialog dialog(m_kb, m_current, cursor.charFormat().toImageFormat(), this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return applyPictureProperties(*at, dialog.choice(), dialog.pictureChanged());
}

bool EditForm::applyPictureProperties(int position, const PictureChoice& choice, bool pictureChanged) {
    if (m_current == 0 || m_editor->isReadOnly())
        return false;
    QTextCursor cursor(m_editor->document());
    cursor.setPosition(position);
    // Selects exactly the picture character; the format read next is that of the character before
    // the selection's end.
    cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
    // The document may have changed since the position was taken; anything but a picture there is
    // left alone.
    if (!cursor.charFormat().isImageFormat())
        return false;
    // An unchanged picture keeps its name as the dialog gives it; only a replaced one may need
    // importing.
    const QString name = pictureChanged ? attachedPictureName(choice.name) : choice.name;
    if (name.isEmpty())
        return false;
    // What the dialog does not show (a link, for one) stays as it was.
    QTextImageFormat format = cursor.charFormat().toImageFormat();
    format.merge(pictureFormat(name, choice));
    if (choice.alternateText.isEmpty())
        format.clearProperty(QTextFormat::ImageAltText);
    // A picture changed for another leads to it, wherever it came from.
    if (pictureChanged)
        format.merge(linkFormat(name));
    // One edit block, so the whole change is a single undo step.
    cursor.beginEditBlock();
    cursor.setCharFormat(format);
    cursor.endEditBlock();
    return true;
}

void EditForm::createPictureActions() {
    m_insertPicture = new QAction(this);
    m_insertPicture->setObjectName(QStringLiteral("ActionInsertPicture"));
    connect(m_insertPicture, &QAction::triggered, this, [this] { insertPictureDialog(); });
    addAction(m_insertPicture);
    m_objectProperties = new QAction(this);
    m_objectProperties->setObjectName(QStringLiteral("ActionObjectProperties"));
    // Starts disabled; follow enables it only with a note shown, a writable editor and a picture
    // at the caret.
    m_objectProperties->setEnabled(false);
    connect(m_objectProperties, &QAction::triggered, this, [this] { editPictureProperties(); });
    const auto follow = [this] {
        m_objectProperties->setEnabled(m_current != 0 && !m_editor->isReadOnly() && pictureAtCaret().has_value());
    };
    connect(m_editor, &QTextEdit::cursorPositionChanged, this, follow);
    // After a background load the caret may not move, so the state is checked again when the text
    // arrives.
    connect(this, &EditForm::noteLoaded, this, follow);
    addAction(m_objectProperties);
    // The editor hands drops to dropPictures, which returns whether it took them.
    m_editor->setDropHandler([this](const QMimeData* data) { return dropPictures(data); });
    const auto retranslate = [this] {
        m_insertPicture->setText(i18n::text("toolbars.picture"));
        m_objectProperties->setText(i18n::text("toolbars.objectProperties"));
    };
    // Texts set once now and again on every language change.
    retranslate();
    connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, this, retranslate);
}

}  // namespace kv::editor
