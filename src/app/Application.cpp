/*
 * Runs every event delivery inside a try block, so an exception escaping a handler is shown in a
 * critical message box and the program goes on. The box is parented to and titled by the top-level
 * widget named MainForm when one exists.
 */
#include "app/Application.h"

#include <QMessageBox>
#include <QWidget>

#include <exception>

namespace kv {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        reportUnexpected(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        reportUnexpected(QStringLiteral("Unknown error"));
    }
    // Reached only after a caught exception, so that event counts as not handled.
    return false;
}

void Application::reportUnexpected(const QString& message) {
    QWidget* main = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QStringLiteral("MainForm"))
            main = window;
    const QString title = main ? main->windowTitle() : QStringLiteral("Kelvora");
    // No call-stack text is available from a C++ exception; the line stays empty.
    QMessageBox::critical(main, title, message + QStringLiteral("\r\n"));
}

}  // namespace kv
