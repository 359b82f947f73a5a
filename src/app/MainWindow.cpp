#include "app/MainWindow.h"

#include "store/SizeText.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QStatusBar>

namespace kv {

MainWindow::MainWindow()
{
    m_sizePanel = new QLabel(this);
    statusBar()->addWidget(m_sizePanel);
    resize(900, 600);
    updateTitle();
}

MainWindow::~MainWindow() = default;

bool MainWindow::openFile(const QString& path)
{
    closeFile();
    OpenPrompts prompts;
    prompts.askNewPassword = [](const QString&) { return std::optional<NewPassword>(NewPassword{}); };
    Status opened = m_kb.OpenKnowledgeBase(path, prompts);
    if (!opened) {
        if (!opened.error().isSilent())
            QMessageBox::critical(this, QFileInfo(path).completeBaseName(), opened.error().message);
        updateTitle();
        return false;
    }
    updateTitle();
    return true;
}

void MainWindow::closeFile()
{
    if (Status closed = m_kb.CloseKnowledgeBase(); !closed)
        QMessageBox::critical(this, windowTitle(), closed.error().message);
    updateTitle();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    closeFile();
    event->accept();
}

void MainWindow::updateTitle()
{
    const QString program = QStringLiteral("Kelvora");
    if (m_kb.isOpen()) {
        setWindowTitle(QFileInfo(m_kb.path()).completeBaseName() + QStringLiteral(" - ") + program);
        m_sizePanel->setText(QStringLiteral("Size: ") + SizeText(m_kb.fileSize()));
    } else {
        setWindowTitle(program);
        m_sizePanel->clear();
    }
}

}  // namespace kv
