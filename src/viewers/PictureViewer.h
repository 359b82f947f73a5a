#pragma once
// The picture viewer (TPicViewerForm): a picture shown at a zoom in a scrollable area, dragged
// with the mouse, turned and resized, copied, printed and saved back in the format it came in
// (PNG where Qt cannot write that format; the status bar says so). Animated pictures play until
// they are turned or resized.

#include "viewers/PictureContent.h"
#include "viewers/Viewer.h"

class QLabel;
class QMovie;
class QScrollArea;

namespace kv {

class PictureViewer : public Viewer {
    Q_OBJECT
public:
    PictureViewer(ViewerHost& host, const ViewerDocument& document, QWidget* parent = nullptr);
    ~PictureViewer() override;

    const QImage& picture() const { return m_content.image; }
    int zoom() const { return m_zoom; }
    QLabel* imageLabel() const { return m_label; }
    QAction* action(const QString& name) const { return m_actions.value(name); }

    void zoomIn();
    void zoomOut();
    void zoomReset();
    void turn(bool right);
    void resizePicture(QSize size);
    void retranslate() override;

protected:
    Status showBytes(const QByteArray& bytes) override;
    Result<QByteArray> contentBytes() const override;
    bool isModified() const override { return m_modified; }
    void setUnmodified() override { m_modified = false; }
    QWidget* focusTarget() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createActions();
    void display();
    void fitToArea();
    void updatePanels();
    void stopAnimation();
    void changed();
    void chooseSize();
    void copy();
    void print();

    PictureContent m_content;
    QByteArray m_bytes;  // kept for the animation
    int m_zoom = 100;
    bool m_modified = false;
    QScrollArea* m_area = nullptr;
    QLabel* m_label = nullptr;
    QMovie* m_movie = nullptr;
    QLabel* m_width = nullptr;
    QLabel* m_height = nullptr;
    QLabel* m_zoomPanel = nullptr;
    QLabel* m_note = nullptr;
    QMenu* m_editMenu = nullptr;
    QMenu* m_viewMenu = nullptr;
    QHash<QString, QAction*> m_actions;
    QPoint m_dragFrom;
    bool m_dragging = false;
    bool m_fitPending = false;  // the first zoom waits until the area has its real size
};

}  // namespace kv
