/*
 * Builds the application object for programs without windows. It picks the offscreen platform when
 * the choice or an unset QT_QPA_PLATFORM calls for it, and filters one platform remark only while
 * the application is being constructed.
 */
#include "common/HeadlessGui.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QtGlobal>

namespace kv {
namespace {

// The handler that was installed before ours. Every other message is passed on to it.
QtMessageHandler previousHandler = nullptr;

void dropRuntimeDirRemark(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
}

}  // namespace

std::unique_ptr<QGuiApplication> makeHeadlessGuiApplication(int& argc, char** argv, PlatformChoice choice) {
    if (choice == PlatformChoice::Always || qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    // The filter is in place only during construction. The earlier handler is restored afterwards,
    // so later messages reach it unfiltered.
    previousHandler = qInstallMessageHandler(dropRuntimeDirRemark);
    auto app = std::make_unique<QGuiApplication>(argc, argv);
    qInstallMessageHandler(previousHandler);
    return app;
}

}  // namespace kv
