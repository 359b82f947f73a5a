// An error that escapes an event handler ends in one message box and the program keeps running.
// Own main: the application object under test is the program's own.

#include "app/Application.h"

#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {
class Throwing : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User)
            throw std::runtime_error("disk on fire");
        return QObject::event(e);
    }
};
}  // namespace

TEST(ErrorReport, UnexpectedErrorIsShownAndTheProgramGoesOn) {
    Throwing target;
    QStringList shown;
    // Each report is answered as soon as its message box is up; the second proves the program
    // (and its event delivery) went on after the first.
    for (int round = 0; round < 2; ++round) {
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown << box->text();
                box->accept();
            }
        });
        QEvent event(QEvent::User);
        EXPECT_FALSE(QApplication::sendEvent(&target, &event));
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("disk on fire\r\n"), QStringLiteral("disk on fire\r\n")}));
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    kv::Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
