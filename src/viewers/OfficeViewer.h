#pragma once
// The Word and spreadsheet viewers (DocViewerForm, ExlViewerForm): the document converted to
// PDF by LibreOffice and shown in the PDF view, with a progress window that can cancel the
// conversion. Export writes the document itself, not the PDF.
//
// Edit opens a private copy of the document in LibreOffice; each time LibreOffice saves that
// copy the view shows it again and Save becomes possible, which brings the edited document back
// into the attachment (or the disk file).

#include "viewers/PdfViewer.h"

#include <functional>
#include <memory>

class QFileSystemWatcher;
class QTemporaryDir;

namespace kv {

class OfficeViewer : public PdfViewer {
    Q_OBJECT
public:
    // Turns the document's bytes into PDF; LibreOffice with a progress window unless replaced.
    using Converter = std::function<Result<QByteArray>(QWidget* parent, const QByteArray& bytes, const QString& name)>;
    // Starts the editing program; QProcess::startDetached unless replaced.
    using Launcher = std::function<bool(const QString& program, const QStringList& arguments)>;

    OfficeViewer(ViewerHost& host, const ViewerDocument& document, QWidget* parent = nullptr);
    ~OfficeViewer() override;

    // For every office viewer made afterwards (tests run without LibreOffice).
    static void setConverterForAll(Converter converter);
    void setLauncher(Launcher launcher) { m_launch = std::move(launcher); }

    QAction* editAction() const { return m_edit; }
    // Writes the private copy and starts LibreOffice on it; an error when it could not.
    Status editDocument();
    // The copy being edited, empty before Edit.
    QString editedCopy() const { return m_copy; }
    // Looks at the copy: when LibreOffice saved it, the view shows it and Save is offered.
    void checkEditedCopy();
    void retranslate() override;

protected:
    Status showBytes(const QByteArray& bytes) override;
    Result<QByteArray> contentBytes() const override { return m_document; }
    bool isModified() const override { return m_edited; }
    void setUnmodified() override { m_edited = false; }

private:
    Status convertAndShow(const QByteArray& bytes);

    QByteArray m_document;
    QAction* m_edit = nullptr;
    std::unique_ptr<QTemporaryDir> m_folder;
    QFileSystemWatcher* m_watcher = nullptr;
    QString m_copy;
    bool m_edited = false;  // the copy brought a change not yet saved
    Launcher m_launch;
};

}  // namespace kv
