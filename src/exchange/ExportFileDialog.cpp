/*
 * Builds the save dialog shared by the branch exports. It lists Kelvora plus each format that has
 * a registered exporter, preselects the command's format, suggests a file name and keeps the
 * default suffix in step with the chosen filter. askExportFile runs the dialog, maps the chosen
 * filter back to a format, requires the target folder to exist and remembers that folder. It uses
 * the same setting key as the import's open dialog.
 */
#include "exchange/ExportFileDialog.h"

#include "common/SettingsStore.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace kv::exchange {
namespace {

struct FormatEntry {
    ExportFormat format;
    const char* filter;
    const char* suffix;
};

// In the order of the dialog's filter list; the texts are the file types' own names.
constexpr FormatEntry kFormats[] = {
    {ExportFormat::Kvr, "Kelvora (*.kvr)", "kvr"},
    {ExportFormat::Html, "HTML - Hypertext Markup Language (*.html)", "html"},
    {ExportFormat::Chm, "CHM - MS Compiled HTML Help (*.chm)", "chm"},
    {ExportFormat::Pdf, "PDF - Portable Document Format (*.pdf)", "pdf"},
};

// Falls back to the Kelvora entry for a format not in the table.
const FormatEntry& entryOf(ExportFormat format) {
    for (const FormatEntry& entry : kFormats)
        if (entry.format == format)
            return entry;
    return kFormats[0];
}

// Kelvora is always offered; the other formats while a writer for them is there.
bool listed(ExportFormat format) {
    return format == ExportFormat::Kvr || branchExporter(format) != nullptr;
}

const QString kSection = QStringLiteral("Settings");
const QString kInitialDir = QStringLiteral("InitialDir");

}  // namespace

// Removes the characters Windows forbids in file names. E.g. "A/B: notes?" loses '/', ':' and '?'
// and becomes "AB notes".
QString exportFileName(const QString& title) {
    QString name = title;
    for (const QChar c : QStringLiteral("\\/:*?\"<>|"))
        name.remove(c);
    return name;
}

// The match is exact against the texts in kFormats; any other filter text gives nullopt.
std::optional<ExportFormat> exportFormatOfFilter(const QString& filter) {
    for (const FormatEntry& entry : kFormats)
        if (filter == QLatin1String(entry.filter))
            return entry.format;
    return std::nullopt;
}

// The returned dialog belongs to the caller. A command whose format is not listed gets the Kelvora
// filter preselected.
std::unique_ptr<QFileDialog> makeExportFileDialog(QWidget* parent, ExportFormat command, const QString& suggestedName,
                                                  const QString& title) {
    const QString start =
        settings::ReadString(kSection, kInitialDir, QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    auto dialog = std::make_unique<QFileDialog>(parent, title);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDirectory(start);
    QStringList filters;
    for (const FormatEntry& entry : kFormats)
        if (listed(entry.format))
            filters << QString::fromLatin1(entry.filter);
    dialog->setNameFilters(filters);
    const FormatEntry& preselected = listed(command) ? entryOf(command) : kFormats[0];
    dialog->selectNameFilter(QString::fromLatin1(preselected.filter));
    dialog->setDefaultSuffix(QString::fromLatin1(preselected.suffix));
    // E.g. "Notes" with the PDF filter preselected becomes "Notes.pdf".
    if (!suggestedName.isEmpty())
        dialog->selectFile(exportFileName(suggestedName) + u'.' + QString::fromLatin1(preselected.suffix));
    // The suffix added to a bare name follows the filter chosen.
    QFileDialog* raw = dialog.get();
    // The dialog is also the connection's context object, so the connection ends with the dialog
    // and the raw pointer is never used after it is deleted.
    QObject::connect(raw, &QFileDialog::filterSelected, raw, [raw](const QString& filter) {
        if (const auto format = exportFormatOfFilter(filter))
            raw->setDefaultSuffix(QString::fromLatin1(entryOf(*format).suffix));
    });
    return dialog;
}

// Returns nullopt when the user cancels, no file is chosen or the folder does not exist.
std::optional<ExportFileChoice> askExportFile(QWidget* parent, ExportFormat command, const QString& suggestedName,
                                              const QString& title) {
    auto dialog = makeExportFileDialog(parent, command, suggestedName, title);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    ExportFileChoice choice;
    choice.path = dialog->selectedFiles().first();
    // A filter text that matches no entry falls back to the command's format.
    choice.format = exportFormatOfFilter(dialog->selectedNameFilter()).value_or(command);
    // The folder must exist: the dialog of a save does not check it everywhere.
    if (!QFileInfo(QFileInfo(choice.path).absolutePath()).isDir())
        return std::nullopt;
    // The folder is stored only after the check, so a folder that does not exist is never
    // remembered.
    settings::WriteString(kSection, kInitialDir, QFileInfo(choice.path).absolutePath());
    return choice;
}

}  // namespace kv::exchange
