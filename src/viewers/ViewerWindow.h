#pragma once
// The file viewer window (ViewForm): one for the whole program, shown on demand. Each open
// viewer is a tab; the window's menu bar is the menus of the viewer in front. Attachments and
// disk files open here (OpenInViewer, the Open command, dropped files); attachment tabs close
// with the knowledge base and follow its read-only switch, disk-file tabs stay.
//
// A viewer kind is offered when its component is present and a factory is registered here
// (ViewerKinds). Position and size are kept in the settings (section "ViewForm").

#include "viewers/Viewer.h"
#include "viewers/ViewerKinds.h"

#include <QHash>
#include <QMainWindow>

#include <functional>
#include <memory>

class QStackedWidget;
class QTabBar;

namespace kv {

class AttachStore;
class KnowledgeBase;

// The questions the window asks; the defaults show dialogs, tests script them.
struct ViewerPrompts {
    std::function<bool(const QString& displayName)> askSaveChanges;
    std::function<QString()> chooseOpenFile;
    std::function<QString(const QString& displayName)> chooseExportPath;
    std::function<void(const Error& error)> showError;
};

// TViewForm in the design.
class ViewForm : public QMainWindow, private ViewerHost {
    Q_OBJECT
public:
    using Factory = std::function<Viewer*(ViewerHost& host, const ViewerDocument& document, QWidget* parent)>;

    explicit ViewForm(KnowledgeBase& kb, QWidget* parent = nullptr);
    ~ViewForm() override;

    void setPrompts(const ViewerPrompts& prompts);
    // The icon a tab shows for a name (the attachment panel's icon cache).
    void setIconProvider(std::function<QIcon(const QString& name)> provider) { m_iconFor = std::move(provider); }
    void registerViewer(ViewerKind kind, Factory factory);
    // Viewers built in libraries of their own (heavy components) are registered for every
    // viewer window before the first one is made.
    static void registerViewerForAll(ViewerKind kind, Factory factory);

    bool HasBuiltInViewer(const QString& name) const;
    // Brings a tab showing the same thing to the front, or opens a new one. The viewer, or null
    // when the name has no built-in viewer.
    Viewer* OpenInViewer(std::optional<AttachId> attachment, const QString& displayName, const QString& path);
    void CloseAttachmentViewers();
    void SetViewersReadOnly(bool readOnly);
    void OpenFileInViewer();
    // Closes one tab: the close question, then the viewer goes.
    void closeViewer(Viewer* viewer) override;

    int viewerCount() const;
    Viewer* viewerAt(int index) const;
    Viewer* currentViewer() const;
    QTabBar* tabBar() const { return m_tabs; }
    void showAndRaise();

signals:
    void helpRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // ViewerHost
    Result<QByteArray> readAttachment(AttachId id, const QString& displayName) override;
    Status replaceAttachment(AttachId id, const QString& displayName, const QByteArray& bytes) override;
    bool attachmentsWritable() const override;
    void openFileInViewer() override { OpenFileInViewer(); }
    void showHelp() override { emit helpRequested(); }
    bool askSaveChanges(const QString& displayName) override;
    QString chooseExportPath(const QString& displayName) override;
    void showError(const Error& error) override;

    void showTab(int index);
    void applyMenus(Viewer* viewer);
    void retranslate();
    void restorePlacement();
    void storePlacement() const;

    KnowledgeBase& m_kb;
    std::unique_ptr<AttachStore> m_store;
    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_stack = nullptr;
    EmptyViewer* m_empty = nullptr;
    QList<Viewer*> m_viewers;  // in tab order
    QHash<int, Factory> m_factories;
    ViewerPrompts m_prompts;
    std::function<QIcon(const QString&)> m_iconFor;
    bool m_attachmentsReadOnly = false;
};

}  // namespace kv
