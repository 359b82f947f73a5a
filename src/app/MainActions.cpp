/*
 * Builds the main window's fixed set of QActions, each given its object name, and makes four of
 * them checkable options that write to the Settings section on every toggle. loadOptions reads
 * those options back, and retranslate fills captions and tips from the language tables.
 * retranslate can run again on any language switch, because applyTexts overwrites all three texts
 * each time.
 */
#include "app/MainActions.h"

#include "common/DataPaths.h"
#include "common/SettingsStore.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeySequence>

namespace kv {
using i18n::asTitle;
using i18n::cmd;
using i18n::own;

namespace {
const QString settingsSection = QStringLiteral("Settings");

// Each toggle is written to Settings/settingName at once. The action is the connection's context,
// so the handler ends with the action.
QAction* checkable(QAction* action, const QString& settingName) {
    action->setCheckable(true);
    QObject::connect(action, &QAction::toggled, action,
                     [settingName](bool on) { settings::WriteBool(settingsSection, settingName, on); });
    return action;
}
}  // namespace

void applyTexts(QAction* action, const QString& caption, const QString& hint) {
    action->setText(caption);
    // Example: hint "Open|Open another file" gives bar 4, so the tool tip is "Open" and the status
    // tip "Open another file". Without a bar, the tool tip is asTitle(caption) and the whole hint
    // becomes the status tip.
    const qsizetype bar = hint.indexOf(u'|');
    const QString shortText = bar < 0 ? asTitle(caption) : hint.left(bar);
    const QString description = bar < 0 ? hint : hint.mid(bar + 1);
    // A hint that starts with the bar leaves the short part empty, so the tool tip falls back to
    // the title-cased caption.
    action->setToolTip(shortText.isEmpty() ? asTitle(caption) : shortText);
    action->setStatusTip(description);
}

MainActions::MainActions(QObject* parent) : QObject(parent) {
    auto make = [this](const char* name) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    newFile = make("ActionNew");
    newFile->setShortcut(QKeySequence::New);
    open = make("ActionOpen");
    open->setShortcut(QKeySequence::Open);
    exit = make("ActionClose");
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    exit->setMenuRole(QAction::QuitRole);
    fileExt = make("ActionFileExt");
    fileExt->setCheckable(true);
    samples = make("ActionSamples");
    // Checked once at construction, so the entry stays hidden if the file appears later.
    samples->setVisible(QFileInfo::exists(samplesPath()));
    autoLoad = checkable(make("ActionAutoLoad"), QStringLiteral("AutoLoad"));
    clearRecent = make("ActionClearRecent");
    startDlg = checkable(make("ActionStartDlg"), QStringLiteral("StartDlg"));
    trayIcon = checkable(make("ActionMiniToTray"), QStringLiteral("TrayIcon"));
    show = make("ActionShow");
    askSave = checkable(make("ActionAskSave"), QStringLiteral("AskSave"));
    homepage = make("ActionHomepage");
    info = make("ActionInfo");
    info->setMenuRole(QAction::AboutRole);
    loadOptions();
    retranslate();
}

QString MainActions::samplesPath() {
    const QString shipped = dataPath(QStringLiteral("Examples.kvr"));
    // When dataPath gives an empty string, the path beside the executable is returned whether or
    // not that file exists.
    return shipped.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/Examples.kvr") : shipped;
}

void MainActions::loadOptions() {
    // The toggled signals are blocked, so restoring the values does not make the checkable
    // handlers write them straight back. The defaults are AutoLoad, StartDlg and AskSave on, and
    // TrayIcon off.
    const QSignalBlocker b1(autoLoad), b2(startDlg), b3(trayIcon), b4(askSave);
    autoLoad->setChecked(settings::ReadBool(settingsSection, QStringLiteral("AutoLoad"), true));
    startDlg->setChecked(settings::ReadBool(settingsSection, QStringLiteral("StartDlg"), true));
    trayIcon->setChecked(settings::ReadBool(settingsSection, QStringLiteral("TrayIcon"), false));
    askSave->setChecked(settings::ReadBool(settingsSection, QStringLiteral("AskSave"), true));
}

void MainActions::retranslate() {
    // The short part here is the title-cased command caption, and the own text becomes the status
    // tip.
    applyTexts(newFile, cmd(61), asTitle(cmd(61)) + u'|' + own(i18n::OwnText::CreateNewFile));
    applyTexts(open, cmd(63), asTitle(cmd(63)) + u'|' + own(i18n::OwnText::OpenAnotherFile));
    applyTexts(exit, cmd(22), asTitle(cmd(22)) + u'|' + own(i18n::OwnText::ExitHint));
    applyTexts(fileExt, own(i18n::OwnText::AssociateFileExtension),
               own(i18n::OwnText::AssociateFileExtension) + u'|' + own(i18n::OwnText::AssociateFileExtensionHint));
    applyTexts(samples, own(i18n::OwnText::Examples),
               own(i18n::OwnText::Examples) + u'|' + own(i18n::OwnText::ExamplesHint));
    applyTexts(autoLoad, own(i18n::OwnText::LoadLastFile),
               own(i18n::OwnText::LoadLastFile) + u'|' + own(i18n::OwnText::LoadLastFileHint));
    applyTexts(clearRecent, own(i18n::OwnText::ClearList),
               own(i18n::OwnText::ClearList) + u'|' + own(i18n::OwnText::ClearListHint));
    applyTexts(startDlg, own(i18n::OwnText::ShowStartWindow),
               own(i18n::OwnText::ShowStartWindow) + u'|' + own(i18n::OwnText::ShowStartWindowHint));
    applyTexts(trayIcon, own(i18n::OwnText::TrayIcon),
               own(i18n::OwnText::TrayIcon) + u'|' + own(i18n::OwnText::TrayIconHint));
    // The hint has no bar, so the tool tip is asTitle of the caption and the status tip is the
    // caption itself.
    applyTexts(show, own(i18n::OwnText::Show), own(i18n::OwnText::Show));
    applyTexts(askSave, own(i18n::OwnText::ConfirmChanges),
               own(i18n::OwnText::ConfirmChanges) + u'|' + own(i18n::OwnText::ConfirmChangesHint));
    applyTexts(homepage, own(i18n::OwnText::Homepage),
               own(i18n::OwnText::Homepage) + u'|' + own(i18n::OwnText::HomepageHint));
    // replace works in place, so it runs on a copy of the table text, putting the program name
    // where %s stands.
    const QString about =
        QString(own(i18n::OwnText::AboutProgram)).replace(QStringLiteral("%s"), QStringLiteral("Kelvora"));
    applyTexts(info, about, about + u'|' + own(i18n::OwnText::AboutHint));
}

}  // namespace kv
