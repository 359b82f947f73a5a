/*
 * Shows the temporary copies that survived the first clean-up, then runs the second.
 * CleanUpRunFolder deletes what it can, shows the leftovers in a modal list, then deletes again
 * once the user has closed the window. The dialog looks up one icon per extension through a single
 * provider.
 */
#include "attachments/DelTempFileForm.h"

#include "attachments/AttachTempFiles.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv {
namespace {

// One icon per lower-cased extension; ".***" stands for names without one.
QIcon iconFor(const QString& path, QHash<QString, QIcon>& cache, QFileIconProvider& provider) {
    QString key;
    // A path ending in '/' keeps the empty key, so all such entries share the first icon looked up
    // for one of them.
    if (!path.endsWith(QLatin1Char('/'))) {
        const QString suffix = QFileInfo(path).suffix().toLower();
        // E.g. "Report.PDF" and "x.pdf" both map to ".pdf".
        key = suffix.isEmpty() ? QStringLiteral(".***") : QLatin1Char('.') + suffix;
    }
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, provider.icon(QFileInfo(path)));
    return *it;
}

}  // namespace

DelTempFileForm::DelTempFileForm(const QStringList& paths, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QCoreApplication::applicationName());
    auto* text = new QLabel(i18n::own(i18n::OwnText::FilesStillInUse), this);
    text->setWordWrap(true);
    m_list = new QListWidget(this);
    QHash<QString, QIcon> icons;
    QFileIconProvider provider;
    for (const QString& path : paths)
        m_list->addItem(new QListWidgetItem(iconFor(path, icons, provider), path));
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(i18n::asTitle(i18n::cmd(299)), QDialogButtonBox::AcceptRole)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);
    resize(520, 300);
}

void DelTempFileForm::CleanUpRunFolder(QWidget* parent, AttachTempFiles& files) {
    const QStringList leftovers = files.CleanUpRunFolder();
    // When nothing is left, no window is shown.
    if (leftovers.isEmpty())
        return;
    DelTempFileForm form(leftovers, parent);
    form.exec();
    // The leftovers of this second pass are not shown again.
    files.CleanUpRunFolder();
}

}  // namespace kv
