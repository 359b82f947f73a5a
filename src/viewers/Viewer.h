#pragma once
// What every built-in viewer is to the file viewer window: one widget per tab that shows an
// attachment or a disk file, with its own menus, tool bar and status bar. This base class holds
// the commands all viewers share (Open, Close, Help, Export, Save), reads the content, writes it
// back (into the store in one transaction, or to the disk file) and asks the close question; a
// viewer adds how it shows bytes and turns its content back into bytes.
//
// A new viewer is one subclass plus one registerViewer() line in ViewerWindow.cpp.

#include "attachments/AttachTypes.h"
#include "common/Result.h"

#include <QWidget>

#include <optional>

class QAction;
class QMenu;
class QStatusBar;
class QToolBar;
class QVBoxLayout;

namespace kv {

// What a viewer shows: an attachment (its identifier) or a disk file (its path), by name.
struct ViewerDocument {
    std::optional<AttachId> attachment;
    QString path;
    QString displayName;
};

// How viewers reach the knowledge base; the viewer window provides it.
class ViewerHost {
public:
    virtual ~ViewerHost() = default;
    virtual Result<QByteArray> readAttachment(AttachId id, const QString& displayName) = 0;
    // Replaces the content in one transaction; a failure keeps the old content.
    virtual Status replaceAttachment(AttachId id, const QString& displayName, const QByteArray& bytes) = 0;
    // Whether attachments may be saved now (a knowledge base is open and writable).
    virtual bool attachmentsWritable() const = 0;
    // The shared commands that belong to the window.
    virtual void openFileInViewer() = 0;
    virtual void showHelp() = 0;
    virtual void closeViewer(class Viewer* viewer) = 0;
    // Asks "Save changes to ...?"; true for Yes.
    virtual bool askSaveChanges(const QString& displayName) = 0;
    virtual QString chooseExportPath(const QString& displayName) = 0;
    virtual void showError(const Error& error) = 0;
};

class Viewer : public QWidget {
    Q_OBJECT
public:
    Viewer(ViewerHost& host, const ViewerDocument& document, QWidget* parent = nullptr);

    const ViewerDocument& document() const { return m_document; }
    bool isAttachment() const { return m_document.attachment.has_value(); }

    // Reads the content and shows it; a failure shows its message in place of the content and
    // is answered too. Run once, after the viewer is made.
    Status load();
    bool loaded() const { return m_loaded; }
    // Writes the content back; Save is disabled afterwards on success.
    Status save();
    Status exportTo(const QString& path);
    // The close question: asks while Save is enabled and saves on Yes.
    void aboutToClose();
    // The knowledge base became read-only (or writable again).
    virtual void setAttachmentsReadOnly(bool readOnly);

    bool saveEnabled() const;
    QAction* saveAction() const { return m_save; }
    QAction* closeAction() const { return m_close; }
    // The menu bar of this viewer, in order.
    QList<QMenu*> menus() const { return m_menus; }
    // Texts in the current language.
    virtual void retranslate();
    void giveFocus();

signals:
    void saveStateChanged();
    void statusText(const QString& text);

protected:
    // The content as bytes in, as bytes out (its own format).
    virtual Status showBytes(const QByteArray& bytes) = 0;
    virtual Result<QByteArray> contentBytes() const = 0;
    // What Export writes to `path`: the content in its own format unless a viewer chooses by name.
    virtual Result<QByteArray> exportBytes(const QString& path) const {
        Q_UNUSED(path);
        return contentBytes();
    }
    virtual bool isModified() const = 0;
    virtual void setUnmodified() = 0;
    virtual QWidget* focusTarget() const = 0;

    // Subclasses put their content, menus and tool bar entries in.
    void setContent(QWidget* content);
    void addMenu(QMenu* menu);  // before Help
    QMenu* fileMenu() const { return m_fileMenu; }
    QToolBar* toolBar() const { return m_toolBar; }
    QStatusBar* statusBar() const { return m_statusBar; }
    ViewerHost& host() const { return m_host; }
    void updateSave();

private:
    ViewerHost& m_host;
    ViewerDocument m_document;
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_content = nullptr;
    QToolBar* m_toolBar = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QMenu* m_fileMenu = nullptr;
    QMenu* m_helpMenu = nullptr;
    QList<QMenu*> m_menus;
    QAction* m_open = nullptr;
    QAction* m_save = nullptr;
    QAction* m_export = nullptr;
    QAction* m_close = nullptr;
    QAction* m_help = nullptr;
    bool m_loaded = false;
    bool m_readOnly = false;
};

// The viewer shown when no tab is open: Open and Close, and nothing to show.
class EmptyViewer : public Viewer {
    Q_OBJECT
public:
    EmptyViewer(ViewerHost& host, QWidget* parent = nullptr);

protected:
    Status showBytes(const QByteArray&) override { return {}; }
    Result<QByteArray> contentBytes() const override { return QByteArray(); }
    bool isModified() const override { return false; }
    void setUnmodified() override {}
    QWidget* focusTarget() const override { return nullptr; }
};

}  // namespace kv
