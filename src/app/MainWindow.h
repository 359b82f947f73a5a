#pragma once
// The program's main window. Owns the knowledge base that is open in this instance.

#include "store/KnowledgeBase.h"

#include <QMainWindow>

class QLabel;

namespace kv {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow();
    ~MainWindow() override;

    // Opens or creates `path`; reports failures in a message box. False when nothing opened.
    bool openFile(const QString& path);
    void closeFile();
    KnowledgeBase& knowledgeBase() { return m_kb; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void updateTitle();

    KnowledgeBase m_kb;
    QLabel* m_sizePanel = nullptr;
};

}  // namespace kv
