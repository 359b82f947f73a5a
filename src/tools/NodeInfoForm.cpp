#include "tools/NodeInfoForm.h"

#include "i18n/Translator.h"
#include "store/DayCount.h"
#include "store/KnowledgeBase.h"
#include "store/SizeText.h"
#include "tools/NodeInfo.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

namespace kv {

QAction* makeNodeInfoAction(QWidget* window, KnowledgeBase& kb, std::function<qint64()> node) {
    auto* action = new QAction(window);
    action->setObjectName(QStringLiteral("ActionNodeInfo"));
    const auto retranslate = [action] {
        action->setText(i18n::text("toolbars.properties"));
        action->setToolTip(i18n::asTitle(i18n::text("toolbars.properties")));
        action->setStatusTip(i18n::text("nodeinfo.hint"));
    };
    retranslate();
    QObject::connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, action, retranslate);
    QObject::connect(action, &QAction::triggered, window, [window, &kb, node = std::move(node)] {
        const qint64 id = node();
        if (!kb.isOpen() || id <= 0)
            return;
        const auto info = ReadNodeInfo(kb, id);
        if (!info) {
            QMessageBox::critical(window, i18n::text("nodeinfo.title"), info.error().message);
            return;
        }
        if (*info)
            ShowNodeInfo(window, **info);
    });
    return action;
}

void ShowNodeInfo(QWidget* parent, const NodeInfo& info) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("NodeInfoForm"));
    dialog.setWindowTitle(i18n::text("nodeinfo.title"));
    auto* form = new QFormLayout(&dialog);
    const auto field = [&form](const char* key, const QString& value) {
        auto* edit = new QLineEdit(value);
        edit->setReadOnly(true);
        edit->setMinimumWidth(280);
        form->addRow(i18n::text(key), edit);
    };
    const QLocale locale;
    field("nodeinfo.name", info.name);
    field("nodeinfo.type", i18n::text(info.isDocument ? "nodeinfo.document" : "nodeinfo.folder"));
    field("nodeinfo.time", locale.toString(fromDayCount(info.dateTime), QLocale::ShortFormat));
    field("nodeinfo.id", QString::number(info.id));
    field("nodeinfo.children", locale.toString(info.children));
    field("nodeinfo.attachments", info.attachments ? locale.toString(info.attachments) + QStringLiteral(" (") +
                                                         SizeText(info.attachedBytes, locale) + u')'
                                                   : locale.toString(0));
    field("nodeinfo.textSize", SizeText(info.textBytes, locale));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Ok)->setText(i18n::cmd(299));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    form->addRow(buttons);
    dialog.exec();
}

}  // namespace kv
