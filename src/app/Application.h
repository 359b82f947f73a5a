#pragma once
// The application object. Any error that escapes an event handler ends in one message box
// titled with the main window's caption; the program keeps running and the open knowledge base
// is left as its last completed operation left it (every change is committed as it is made).

#include <QApplication>

namespace kv {

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Shows an unexpected error; also used by code that catches one itself.
    static void reportUnexpected(const QString& message);
};

}  // namespace kv
