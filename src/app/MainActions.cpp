#include "app/MainActions.h"

#include "common/DataPaths.h"
#include "common/SettingsStore.h"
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

QAction* checkable(QAction* action, const QString& settingName) {
    action->setCheckable(true);
    QObject::connect(action, &QAction::toggled, action,
                     [settingName](bool on) { settings::WriteBool(settingsSection, settingName, on); });
    return action;
}
}  // namespace

void applyTexts(QAction* action, const QString& caption, const QString& hint) {
    action->setText(caption);
    const qsizetype bar = hint.indexOf(u'|');
    const QString shortText = bar < 0 ? asTitle(caption) : hint.left(bar);
    const QString description = bar < 0 ? hint : hint.mid(bar + 1);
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
    return shipped.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/Examples.kvr") : shipped;
}

void MainActions::loadOptions() {
    const QSignalBlocker b1(autoLoad), b2(startDlg), b3(trayIcon), b4(askSave);
    autoLoad->setChecked(settings::ReadBool(settingsSection, QStringLiteral("AutoLoad"), true));
    startDlg->setChecked(settings::ReadBool(settingsSection, QStringLiteral("StartDlg"), true));
    trayIcon->setChecked(settings::ReadBool(settingsSection, QStringLiteral("TrayIcon"), false));
    askSave->setChecked(settings::ReadBool(settingsSection, QStringLiteral("AskSave"), true));
}

void MainActions::retranslate() {
    applyTexts(newFile, cmd(61), asTitle(cmd(61)) + u'|' + own(116));
    applyTexts(open, cmd(63), asTitle(cmd(63)) + u'|' + own(115));
    applyTexts(exit, cmd(22), asTitle(cmd(22)) + u'|' + own(146));
    applyTexts(fileExt, own(35), own(35) + u'|' + own(36));
    applyTexts(samples, own(28), own(28) + u'|' + own(29));
    applyTexts(autoLoad, own(90), own(90) + u'|' + own(91));
    applyTexts(clearRecent, own(92), own(92) + u'|' + own(93));
    applyTexts(startDlg, own(94), own(94) + u'|' + own(95));
    applyTexts(trayIcon, own(37), own(37) + u'|' + own(38));
    applyTexts(show, own(162), own(162));
    applyTexts(askSave, own(84), own(84) + u'|' + own(85));
    applyTexts(homepage, own(26), own(26) + u'|' + own(27));
    const QString about = QString(own(33)).replace(QStringLiteral("%s"), QStringLiteral("Kelvora"));
    applyTexts(info, about, about + u'|' + own(34));
}

}  // namespace kv
