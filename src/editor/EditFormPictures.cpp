// The edit form's pictures: the Insert Picture command, and picture files or attachment rows
// dropped onto the editor. Every picture of a note is an attachment of it, named in the text
// "Attach:\<id><ext>".

#include "editor/EditForm.h"

#include "attachments/AttachStore.h"
#include "attachments/AttachTransfer.h"
#include "editor/links/InsertPictureDialog.h"
#include "editor/note/LinkEditing.h"
#include "editor/note/LinkTargets.h"
#include "editor/view/NoteEditor.h"
#include "i18n/Translator.h"
#include "store/KnowledgeBase.h"

#include <QAction>
#include <QFileInfo>
#include <QMimeData>

namespace kv::editor {

bool EditForm::insertPicture(const PictureChoice& choice) {
    if (m_current == 0 || m_editor->isReadOnly() || choice.name.isEmpty())
        return false;
    QString name = choice.name;
    const bool attached = parseLinkTarget(name).kind == LinkTargetKind::Attachment;
    if (!attached) {
        // A file from disk becomes an attachment of the note first.
        const ImportResult imported = AttachStore(m_kb).ImportPaths(m_current, 0, {choice.name});
        if (imported.ids.isEmpty()) {
            if (!imported.status)
                showError(QStringLiteral("editor.pictureNotStored"), imported.status.error());
            return false;
        }
        name = attachLinkTarget(imported.ids.first(), QFileInfo(choice.name).fileName());
        emit attachmentsAdded(m_current);
    }
    QTextCursor cursor = m_editor->textCursor();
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
    if (const std::optional<AttachTransfer> rows = decodeTransfer(data); rows && rows->knowledgeBase == m_kb.path()) {
        AttachStore store(m_kb);
        for (const AttachId id : rows->ids) {
            const auto record = store.GetAttach(id);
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

void EditForm::createPictureActions() {
    m_insertPicture = new QAction(this);
    m_insertPicture->setObjectName(QStringLiteral("ActionInsertPicture"));
    connect(m_insertPicture, &QAction::triggered, this, [this] { insertPictureDialog(); });
    addAction(m_insertPicture);
    m_editor->setDropHandler([this](const QMimeData* data) { return dropPictures(data); });
    const auto retranslate = [this] { m_insertPicture->setText(i18n::text("toolbars.picture")); };
    retranslate();
    connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, this, retranslate);
}

}  // namespace kv::editor
