/*
 * Connects the editor's export action to a save dialog and writeNoteFile. The action is enabled
 * only while a note is shown and not loading. run() asks for a path through the replaceable prompt
 * and adds the chosen filter's extension when the typed name has none. It then remembers the
 * folder in the settings and writes the note as the editor holds it, showing an error box unless
 * the error is silent.
 */
#include "exchange/NoteExportCommand.h"

#include "common/SettingsStore.h"
#include "editor/EditForm.h"
#include "editor/view/NoteEditor.h"
#include "exchange/NoteExport.h"
#include "i18n/ErrorText.h"
#include "i18n/Translator.h"
#include "tree/NodeStore.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStandardPaths>

namespace kv::exchange {
namespace {

// The extension each filter writes, in the order of filters().
const QString kExtensions[] = {QStringLiteral(".rvf"),  QStringLiteral(".rtf"), QStringLiteral(".txt"),
                               QStringLiteral(".html"), QStringLiteral(".mht"), QStringLiteral(".pdf")};

QString askPath(QWidget* window, const QString& caption, const QString& proposed, const QStringList& filters,
                QString* chosenFilter) {
    // QFileDialog takes the filters as one string separated by ";;".
    return QFileDialog::getSaveFileName(window, caption, proposed, filters.join(QLatin1String(";;")), chosenFilter);
}

// A note title as a file name: the characters no file name may hold are dropped.
QString fileNameOf(const QString& title) {
    QString name = title;
    // Drops backslash, slash, colon, *, ?, double quote, <, >, | and control characters, so "Plan:
    // a/b?" becomes "Plan ab". A title left blank becomes "note".
    name.remove(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]")));
    return name.trimmed().isEmpty() ? QStringLiteral("note") : name.trimmed();
}

}  // namespace

NoteExportCommand::NoteExportCommand(editor::EditForm& form, KnowledgeBase& kb, QWidget* window)
    : QObject(window), m_form(form), m_kb(kb), m_window(window), m_action(new QAction(window)), m_prompt(askPath) {
    m_action->setObjectName(QStringLiteral("ActionExportNote"));
    m_action->setIcon(QIcon::fromTheme(QStringLiteral("document-save-as")));
    connect(m_action, &QAction::triggered, this, &NoteExportCommand::run);
    connect(&form, &editor::EditForm::noteShown, this, &NoteExportCommand::updateEnabled);
    connect(&form, &editor::EditForm::noteLoaded, this, &NoteExportCommand::updateEnabled);
    connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, this, &NoteExportCommand::retranslate);
    retranslate();
    updateEnabled();
}

QStringList NoteExportCommand::filters() {
    return {i18n::text("export.filterRvf"),  i18n::text("export.filterRtf"), i18n::text("export.filterTxt"),
            i18n::text("export.filterHtml"), i18n::text("export.filterMht"), i18n::text("export.filterPdf")};
}

void NoteExportCommand::retranslate() {
    m_action->setText(i18n::cmd(69));
    m_action->setStatusTip(i18n::text("describe.ActionExportNote"));
}

void NoteExportCommand::updateEnabled() {
    m_action->setEnabled(m_form.currentNoteId() != 0 && !m_form.isLoadingNote());
}

void NoteExportCommand::run() {
    const qint64 noteId = m_form.currentNoteId();
    // run() is public, so it checks again what the action's enabled state already checks.
    if (noteId == 0 || m_form.isLoadingNote())
        return;
    auto node = NodeStore(m_kb).node(noteId);
    const QString title = node ? node->name : QString();
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QString folder = settings::ReadString(QStringLiteral("Settings"), QStringLiteral("InitialDir"), desktop);
    const QStringList choices = filters();
    // Index 3 is the HTML filter, which the dialog preselects.
    QString chosen = choices.value(3);
    QString path = m_prompt(m_window, title, QDir(folder).filePath(fileNameOf(title)), choices, &chosen);
    if (path.isEmpty())
        return;
    // A filter text that is not in the list gives -1 from indexOf, which falls back to the first
    // filter.
    const qsizetype filter = qMax<qsizetype>(0, choices.indexOf(chosen));
    // A name typed without extension gets the chosen filter's.
    if (!noteFileFormatForPath(path))
        path += kExtensions[filter];
    // Every entry of kExtensions is one that noteFileFormatForPath knows, so format is set here. A
    // known extension the user typed wins over the filter: "Plan.txt" under the HTML filter is
    // written as text, while "Plan.doc" becomes "Plan.doc.html".
    const std::optional<NoteFileFormat> format = noteFileFormatForPath(path);
    // The folder is remembered only when it exists. It is stored with a trailing separator, so the
    // next dialog opens there.
    if (QFileInfo(path).dir().exists())
        settings::WriteString(QStringLiteral("Settings"), QStringLiteral("InitialDir"),
                              QDir::toNativeSeparators(QFileInfo(path).absolutePath() + u'/'));
    NoteExportSource source;
    source.note = m_form.noteDocument();
    // The body comes from the editor's live document, so edits not yet saved are exported too.
    source.note.bodyHtml = editor::storedHtmlOf(*m_form.editor()->document());
    source.knowledgeBase = &m_kb;
    source.noteId = noteId;
    source.title = title;
    // Silent errors end the export without a message.
    if (Status written = writeNoteFile(source, path, *format); !written && !written.error().isSilent())
        QMessageBox::critical(m_window, QGuiApplication::applicationDisplayName(), i18n::errorText(written.error()));
}

}  // namespace kv::exchange
