/*
 * Shows office documents by turning their bytes into PDF through a converter shared by all
 * OfficeViewer instances and handing the result to the PDF view. The original bytes stay in
 * m_document, which is what contentBytes returns. Edit writes those bytes once into an owner-only
 * temporary folder and starts the editing program on that copy. A watcher on the copy and on its
 * folder calls checkEditedCopy, which reads the copy back, converts it again, marks the viewer
 * modified and refreshes Save.
 */
#include "viewers/OfficeViewer.h"

#include "attachments/AttachNames.h"
#include "i18n/Translator.h"
#include "viewers/OfficeConversion.h"
#include "viewers/ViewerActions.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileSystemWatcher>
#include <QMenu>
#include <QProcess>
#include <QProgressDialog>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QToolBar>

namespace kv {
namespace {

Result<QByteArray> convertWithProgress(QWidget* parent, const QByteArray& bytes, const QString& name) {
    // A range of 0 to 0 makes the progress bar a busy indicator, and the 500 ms minimum duration
    // keeps it hidden for quick conversions.
    QProgressDialog progress(i18n::text("docviewers.converting").arg(name), QString(), 0, 0, parent);
    progress.setWindowTitle(QApplication::applicationDisplayName());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    progress.setCancelButtonText(i18n::text("docviewers.cancel"));
    OfficeConversionOptions options;
    // The conversion blocks this thread, so processing events here is what lets the dialog paint
    // and register a click on Cancel.
    options.cancelled = [&progress] {
        QApplication::processEvents();
        return progress.wasCanceled();
    };
    return convertOfficeToPdf(bytes, name, options);
}

OfficeViewer::Converter& converterForAll() {
    // The static is created on first use and then shared by every viewer; setConverterForAll
    // replaces it for viewers made afterwards.
    static OfficeViewer::Converter converter = convertWithProgress;
    return converter;
}

}  // namespace

OfficeViewer::OfficeViewer(ViewerHost& host, const ViewerDocument& document, QWidget* parent)
    : PdfViewer(host, document, parent) {
    setObjectName(QStringLiteral("OfficeViewer"));
    m_edit = makeViewerAction(this, "ActionEditDocument");
    connect(m_edit, &QAction::triggered, this, [this] {
        // Errors marked silent are not shown.
        if (Status started = editDocument(); !started && !started.error().isSilent())
            this->host().showError(started.error());
    });
    // Edit before Close.
    fileMenu()->insertAction(fileMenu()->actions().value(3), m_edit);
    toolBar()->addSeparator();
    toolBar()->addAction(m_edit);
    retranslate();
}

OfficeViewer::~OfficeViewer() = default;

void OfficeViewer::setConverterForAll(Converter converter) {
    // Passing an empty converter brings back the default converter with its progress window.
    converterForAll() = converter ? std::move(converter) : Converter(convertWithProgress);
}

void OfficeViewer::retranslate() {
    PdfViewer::retranslate();
    if (m_edit)
        setActionTexts(m_edit, i18n::text("officeviewer.edit"), i18n::text("officeviewer.editHint"));
}

Status OfficeViewer::showBytes(const QByteArray& bytes) {
    // The original bytes are kept so that contentBytes and Edit work on the document rather than
    // on the PDF.
    m_document = bytes;
    return convertAndShow(bytes);
}

Status OfficeViewer::convertAndShow(const QByteArray& bytes) {
    Result<QByteArray> pdf = converterForAll()(this, bytes, document().displayName);
    if (!pdf) {
        // A cancellation is returned unchanged; any other error gets the translated conversion
        // message in front of its own text.
        return pdf.error().code == Cancelled
                   ? pdf.error()
                   : makeError(Failed, i18n::text("docviewers.conversionFailed") + u'\n' + pdf.error().message);
    }
    return showPdf(*pdf);
}

Status OfficeViewer::editDocument() {
    // The copy is written only on the first Edit, so later Edits open the same copy along with the
    // changes already made to it.
    if (!m_folder) {
        // A folder only this user reads: the document may be private.
        m_folder = std::make_unique<QTemporaryDir>();
        if (!m_folder->isValid())
            return makeError(Failed, m_folder->errorString());
        // Owner-only access to the folder, the equivalent of mode 0700.
        QFile::setPermissions(m_folder->path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_copy = m_folder->filePath(SafeDiskName(document().displayName));
        QSaveFile file(m_copy);
        if (!file.open(QIODevice::WriteOnly) || file.write(m_document) != m_document.size() || !file.commit()) {
            const Error failed = makeError(Failed, m_copy + QStringLiteral(": ") + file.errorString());
            // Resetting the folder removes it, and clearing m_copy lets the next Edit start over.
            m_folder.reset();
            m_copy.clear();
            return failed;
        }
        QFile::setPermissions(m_copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // LibreOffice saves by writing a new file in place of the old: the folder is watched too.
        m_watcher = new QFileSystemWatcher({m_copy, m_folder->path()}, this);
        connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &OfficeViewer::checkEditedCopy);
        connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &OfficeViewer::checkEditedCopy);
    }
    // The program is looked up after the copy is written, so the copy exists even when no editor
    // can be started.
    const QString program = officeConverterPath();
    if (program.isEmpty())
        return makeError(Unsupported, QStringLiteral("LibreOffice (soffice) is not installed"));
    const QStringList arguments{m_copy};
    // A launcher set by setLauncher takes the place of startDetached; otherwise the editor runs
    // detached and is not tracked afterwards.
    const bool started = m_launch ? m_launch(program, arguments) : QProcess::startDetached(program, arguments);
    if (!started)
        return makeError(Failed, i18n::text("attachments.programNotStarted").arg(program));
    return {};
}

void OfficeViewer::checkEditedCopy() {
    if (m_copy.isEmpty())
        return;
    // A file that is replaced by a rename drops out of the watched files; it is added again once
    // it exists.
    if (!m_watcher->files().contains(m_copy) && QFile::exists(m_copy))
        m_watcher->addPath(m_copy);
    QFile file(m_copy);
    if (!file.open(QIODevice::ReadOnly))
        return;  // between LibreOffice's delete and rename: the next change comes
    const QByteArray bytes = file.readAll();
    // Empty content, which is seen while a save is still being written, and content equal to the
    // last copy are both ignored, so other changes in the folder do not trigger a new conversion.
    if (bytes.isEmpty() || bytes == m_document)
        return;
    m_document = bytes;
    // The viewer counts as modified even when the new conversion fails, because the bytes to save
    // have changed.
    m_edited = true;
    if (Status shown = convertAndShow(bytes); !shown && !shown.error().isSilent())
        host().showError(shown.error());
    updateSave();
}

}  // namespace kv
