/*
 * Provides the statistics command and the modal dialog it opens. makeStatisticsAction makes an
 * action parented to the window, keeps its texts in the current language, and on each trigger asks
 * the callback for the document and hands it to ShowStatistics. ShowStatistics counts that
 * document and shows each count in a read-only field, blocking until OK is pressed.
 */
#include "tools/StatForm.h"

#include "i18n/OwnText.h"
#include "i18n/Translator.h"
#include "tools/NoteStatistics.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocument>

namespace kv {

QAction* makeStatisticsAction(QWidget* window, std::function<const QTextDocument*()> document) {
    auto* action = new QAction(window);
    action->setObjectName(QStringLiteral("ActionStat"));
    // Runs once now and again on each languageChanged; with the action as the context object, Qt
    // drops the connection when the action is destroyed.
    const auto retranslate = [action] {
        action->setText(i18n::own(i18n::OwnText::Statistics));
        action->setToolTip(i18n::own(i18n::OwnText::Statistics));
        action->setStatusTip(i18n::own(i18n::OwnText::Statistics));
    };
    retranslate();
    QObject::connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, action, retranslate);
    QObject::connect(action, &QAction::triggered, window,
                     [window, document = std::move(document)] { ShowStatistics(window, document()); });
    return action;
}

void ShowStatistics(QWidget* parent, const QTextDocument* document) {
    // A null document gives default-constructed counts instead of a call to CountStatistics.
    const NoteStatistics counts = document ? CountStatistics(*document) : NoteStatistics{};
    // The dialog lives on the stack: exec() blocks, and the layout, fields and buttons, all owned
    // by the dialog, go with it on return.
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("StatForm"));
    dialog.setWindowTitle(i18n::asTitle(i18n::own(i18n::OwnText::Statistics)));
    auto* form = new QFormLayout(&dialog);
    const auto field = [&form](const QString& label, qint64 value) {
        auto* edit = new QLineEdit(QString::number(value));
        edit->setReadOnly(true);
        form->addRow(label, edit);
    };
    field(i18n::own(i18n::OwnText::Characters) + u':', counts.characters);
    field(i18n::own(i18n::OwnText::Words) + u':', counts.words);
    field(i18n::asTitle(i18n::text("tools.lines")) + u':', counts.lines);
    field(i18n::text("tools.paragraphs"), counts.paragraphs);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Ok)->setText(i18n::cmd(299));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    form->addRow(buttons);
    dialog.exec();
}

}  // namespace kv
