#pragma once
// The web page viewer (HtmViewerForm) on Qt WebEngine: HTML and saved pages (MHTML) shown from a
// private copy of their bytes, with no network access unless the user allows it for this tab.
// Clicked web links open in the system's browser. Copy, Select All, Find and Print.

#include "viewers/Viewer.h"

#include <memory>

class QTemporaryDir;
class QWebEngineProfile;
class QWebEngineView;

namespace kv {

class WebRequestGate;

class WebViewer : public Viewer {
    Q_OBJECT
public:
    WebViewer(ViewerHost& host, const ViewerDocument& document, QWidget* parent = nullptr);
    ~WebViewer() override;

    QWebEngineView* view() const { return m_view; }
    // Network access for this tab only (the Allow Network command).
    void setNetworkAllowed(bool allowed);
    void retranslate() override;

protected:
    Status showBytes(const QByteArray& bytes) override;
    Result<QByteArray> contentBytes() const override { return m_bytes; }
    bool isModified() const override { return false; }
    void setUnmodified() override {}
    QWidget* focusTarget() const override;

private:
    void createActions();
    void print();

    QWebEngineProfile* m_profile = nullptr;
    QWebEngineView* m_view = nullptr;
    std::unique_ptr<WebRequestGate> m_gate;
    std::unique_ptr<QTemporaryDir> m_copyDir;
    QByteArray m_bytes;
    QHash<QString, QAction*> m_actions;
    QMenu* m_editMenu = nullptr;
};

}  // namespace kv
