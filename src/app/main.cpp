// Start of the program: the early scan of the command line and the hand-over to an instance
// that already has the requested knowledge base open (before any window exists), then the
// language, the main window and the event loop. The rest of the start-up runs once the main
// window is shown (MainWindow::runStartup).

#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/ContextHelp.h"
#include "app/InstanceChannel.h"
#include "app/MainWindow.h"
#include "app/PaneWiring.h"
#include "app/ProgramInfo.h"
#include "attachments/AttachRows.h"
#include "exchange/PdfExportRun.h"
#include "exchange/SiteExports.h"
#include "exchange/cherry/CherryTreeImport.h"
#include "i18n/DirectionStyle.h"
#include "i18n/LanguageMenu.h"
#include "search/NoteSearchText.h"
#include "viewers/DocumentViewers.h"

#include <QIcon>
#include <QStyle>

#include <cstdio>

int main(int argc, char* argv[]) {
    QStringList given;
    for (int i = 1; i < argc; ++i)
        given.append(QString::fromLocal8Bit(argv[i]));
    if (const auto info = kv::programInfoRequest(given)) {
        std::fputs(info->toLocal8Bit().constData(), stdout);
        return 0;
    }

    kv::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvora"));
    QApplication::setOrganizationName(QStringLiteral("Kelvora"));
    QApplication::setApplicationVersion(QStringLiteral(KV_VERSION));
    kv::registerAttachmentRows();
    kv::registerDocumentViewers();
    kv::exchange::registerSiteExports();
    kv::exchange::registerPdfExport();
    kv::exchange::registerCherryTreeImport();
    kv::search::installSearchIndexing();

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    const kv::EarlyRequest early = kv::scanEarly(arguments);
    if (!early.file.isEmpty() && kv::InstanceChannel::IsOpenElsewhere(early.file)) {
        kv::InstanceChannel::HandOver(early.file, kv::handOverNodeId(early.nodeId));
        return 0;
    }

    QApplication::setStyle(new kv::i18n::DirectionStyle);  // wraps the platform's style
    // The installed icon theme has ours; run from the build tree the platform's stands in.
    QApplication::setWindowIcon(QIcon::fromTheme(
        QStringLiteral("kelvora"), QApplication::style()->standardIcon(QStyle::SP_FileDialogDetailedView)));
    // Ties the windows to kelvora.desktop (its icon and name in task bars under Wayland).
    QGuiApplication::setDesktopFileName(QStringLiteral("kelvora"));
    kv::i18n::LanguageMenu::applyStoredLanguage();

    kv::MainWindow window;
    kv::PaneWiring panes(window);
    kv::ContextHelp help(window, panes.viewerWindow());
    window.setStartupArguments(arguments);
    window.show();
    return app.exec();
}
