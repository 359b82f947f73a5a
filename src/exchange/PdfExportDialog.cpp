/*
 * Builds the PDF export's two dialogs and the stored extended settings. PdfExportDialog collects
 * document information, two password pairs and the attachment choice, and options() turns them
 * into PdfExportOptions. It keeps a copy of the extended settings, loaded from the settings store
 * when it is built. The extended button opens PdfExtendedSettingsDialog on that copy and, on
 * accept, takes and saves the result. updateState runs after each settings change and password
 * keystroke: PDF/A disables the password groups and the attachment box, and Start is enabled only
 * while both pairs match.
 */
#include "exchange/PdfExportDialog.h"

#include "common/SettingsStore.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace kv::exchange {

namespace {

// Own messages of the dialog that have no name in OwnText yet.
constexpr int kOwnTitle = 47;
// Message numbers looked up through i18n::own; the kCmd ones go through i18n::cmd.
constexpr int kOwnAddFiles = 100;
constexpr int kOwnAuthor = 101;
constexpr int kOwnKeywords = 102;
constexpr int kOwnProducer = 103;
constexpr int kOwnSubject = 104;
constexpr int kOwnUserPassword = 105;
constexpr int kOwnOwnerPassword = 106;
constexpr int kCmdStart = 299;
constexpr int kCmdCancel = 300;
constexpr int kCmdExport = 69;

// The settings section shared by load and save, so the three keys written come back on the next
// run.
const QString kSection = QStringLiteral("ExportPdfForm");

QString fieldCaption(int own) {
    return i18n::own(own) + QLatin1Char(':');
}

// The object name lets field() find the edit. A password edit hides its text and asks input
// methods for no prediction or automatic capitals.
QLineEdit* lineEdit(const char* name, QWidget* parent, bool password = false) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    if (password) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    }
    return edit;
}

QGroupBox* passwordGroup(const char* name, int caption, QLineEdit* first, QLineEdit* second, QWidget* parent) {
    // The caption is padded with a space on each side; the first edit takes the password row, the
    // second the confirmation.
    auto* group = new QGroupBox(QLatin1Char(' ') + i18n::own(caption) + QLatin1Char(' '), parent);
    group->setObjectName(QLatin1String(name));
    auto* form = new QFormLayout(group);
    form->addRow(i18n::own(i18n::OwnText::Password) + QLatin1Char(':'), first);
    form->addRow(i18n::own(i18n::OwnText::ConfirmPassword) + QLatin1Char(':'), second);
    return group;
}

}  // namespace

// Each key reads as false when the store has none, as on a first run.
PdfExtendedSettings PdfExtendedSettings::load() {
    PdfExtendedSettings s;
    s.pdfA = settings::ReadBool(kSection, QStringLiteral("PdfA"), false);
    s.openWhenWritten = settings::ReadBool(kSection, QStringLiteral("OpenWhenWritten"), false);
    s.thumbnails = settings::ReadBool(kSection, QStringLiteral("Thumbnails"), false);
    return s;
}

void PdfExtendedSettings::save() const {
    settings::WriteBool(kSection, QStringLiteral("PdfA"), pdfA);
    settings::WriteBool(kSection, QStringLiteral("OpenWhenWritten"), openWhenWritten);
    settings::WriteBool(kSection, QStringLiteral("Thumbnails"), thumbnails);
}

PdfExtendedSettingsDialog::PdfExtendedSettingsDialog(const PdfExtendedSettings& settings, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("PdfExtendedSettingsDialog"));
    setWindowTitle(i18n::text("pdf.extendedSettings"));
    auto* layout = new QVBoxLayout(this);
    m_pdfA = new QCheckBox(i18n::text("pdf.pdfA"), this);
    m_pdfA->setObjectName(QStringLiteral("PdfABox"));
    m_pdfA->setChecked(settings.pdfA);
    m_open = new QCheckBox(i18n::text("pdf.openWhenWritten"), this);
    m_open->setObjectName(QStringLiteral("OpenWhenWrittenBox"));
    m_open->setChecked(settings.openWhenWritten);
    m_thumbnails = new QCheckBox(i18n::text("pdf.thumbnails"), this);
    m_thumbnails->setObjectName(QStringLiteral("ThumbnailsBox"));
    m_thumbnails->setChecked(settings.thumbnails);
    layout->addWidget(m_pdfA);
    layout->addWidget(m_thumbnails);
    layout->addWidget(m_open);
    auto* buttons = new QDialogButtonBox(this);
    // The & is stripped from these command texts, so the buttons here get no mnemonic key.
    buttons->addButton(i18n::cmd(kCmdStart).remove(u'&'), QDialogButtonBox::AcceptRole);
    buttons->addButton(i18n::cmd(kCmdCancel).remove(u'&'), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

PdfExtendedSettings PdfExtendedSettingsDialog::settings() const {
    // In the struct's field order: pdfA, openWhenWritten, thumbnails.
    return {m_pdfA->isChecked(), m_open->isChecked(), m_thumbnails->isChecked()};
}

QString PdfExportDialog::userName() {
    // The variables are tried in order, and a blank or whitespace-only value is passed over. With
    // none set, a Unix system falls back to the password database entry of the running user.
    for (const char* variable : {"USER", "LOGNAME", "USERNAME"}) {
        const QString name = qEnvironmentVariable(variable).trimmed();
        if (!name.isEmpty())
            return name;
    }
#ifdef Q_OS_UNIX
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_name && *entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
#endif
    return i18n::text("pdf.unknownAuthor");
}

PdfExportDialog::PdfExportDialog(const QString& targetPath, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ExportPdfDialog"));
    setWindowTitle(i18n::cmd(kCmdExport).remove(u'&'));
    // Only the last suffix is removed: "/tmp/notes.v2.pdf" gives "notes.v2", the start value of
    // title, keywords and subject.
    const QString title = QFileInfo(targetPath).completeBaseName();

    m_title = lineEdit("TitleEdit", this);
    m_author = lineEdit("AuthorEdit", this);
    m_keywords = lineEdit("KeywordsEdit", this);
    m_producer = lineEdit("ProducerEdit", this);
    m_subject = lineEdit("SubjectEdit", this);
    m_title->setText(title);
    m_author->setText(userName());
    m_keywords->setText(title);
    m_producer->setText(QStringLiteral("Kelvora"));
    m_subject->setText(title);

    auto* info = new QFormLayout;
    info->addRow(fieldCaption(kOwnTitle), m_title);
    info->addRow(fieldCaption(kOwnAuthor), m_author);
    info->addRow(fieldCaption(kOwnKeywords), m_keywords);
    info->addRow(fieldCaption(kOwnProducer), m_producer);
    info->addRow(fieldCaption(kOwnSubject), m_subject);

    m_user1 = lineEdit("UserPassEdit1", this, true);
    m_user2 = lineEdit("UserPassEdit2", this, true);
    m_owner1 = lineEdit("OwnerPassEdit1", this, true);
    m_owner2 = lineEdit("OwnerPassEdit2", this, true);
    m_userGroup = passwordGroup("UserGroupBox", kOwnUserPassword, m_user1, m_user2, this);
    m_ownerGroup = passwordGroup("GroupBoxOwner", kOwnOwnerPassword, m_owner1, m_owner2, this);
    auto* groups = new QHBoxLayout;
    groups->addWidget(m_userGroup);
    groups->addWidget(m_ownerGroup);

    m_attachments = new QCheckBox(i18n::own(kOwnAddFiles), this);
    m_attachments->setObjectName(QStringLiteral("ChkBxIncAttach"));

    // Unlike the extended dialog, these keep the & of the command text as a mnemonic.
    m_start = new QPushButton(i18n::cmd(kCmdStart), this);
    m_start->setObjectName(QStringLiteral("BtnStart"));
    // Enter starts the export. The extended button turns autoDefault off so it never takes Enter
    // from Start when focused.
    m_start->setDefault(true);
    auto* cancel = new QPushButton(i18n::cmd(kCmdCancel), this);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    m_extendedButton = new QPushButton(i18n::text("pdf.extendedSettings"), this);
    m_extendedButton->setObjectName(QStringLiteral("Button1"));
    m_extendedButton->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_extendedButton);
    buttons->addStretch();
    buttons->addWidget(m_start);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(info);
    layout->addLayout(groups);
    layout->addWidget(m_attachments);
    layout->addLayout(buttons);

    connect(m_start, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_extendedButton, &QPushButton::clicked, this, &PdfExportDialog::editExtendedSettings);
    // Each keystroke in any password edit re-checks whether Start may be enabled.
    for (QLineEdit* edit : {m_user1, m_user2, m_owner1, m_owner2})
        connect(edit, &QLineEdit::textChanged, this, &PdfExportDialog::updateState);
    // This comes last because updateState touches the groups, the checkbox and Start, which must
    // all exist by now.
    setExtendedSettings(PdfExtendedSettings::load());
}

// Looks up by the object names set in lineEdit, such as "TitleEdit" or "UserPassEdit1"; returns
// nullptr for any other name.
QLineEdit* PdfExportDialog::field(const char* objectName) const {
    return findChild<QLineEdit*>(QLatin1String(objectName));
}

void PdfExportDialog::setExtendedSettings(const PdfExtendedSettings& settings) {
    m_extended = settings;
    updateState();
}

void PdfExportDialog::updateState() {
    // PDF/A files carry neither encryption nor (here) other files.
    m_userGroup->setEnabled(!m_extended.pdfA);
    m_ownerGroup->setEnabled(!m_extended.pdfA);
    m_attachments->setEnabled(!m_extended.pdfA);
    // Two empty edits match, so an export without passwords is allowed. A user password "ab" with
    // confirmation "a" keeps Start disabled until both read the same.
    m_start->setEnabled(m_user1->text() == m_user2->text() && m_owner1->text() == m_owner2->text());
}

void PdfExportDialog::editExtendedSettings() {
    PdfExtendedSettingsDialog dialog(m_extended, this);
    // Cancelling the extended dialog keeps the current copy and the store as they were.
    if (dialog.exec() != QDialog::Accepted)
        return;
    setExtendedSettings(dialog.settings());
    // Saved only after this dialog's copy is updated, so the store and the dialog agree.
    m_extended.save();
}

PdfExportOptions PdfExportDialog::options() const {
    PdfExportOptions o;
    o.info = {m_title->text(), m_author->text(), m_subject->text(), m_keywords->text(), m_producer->text()};
    o.pdfA = m_extended.pdfA;
    o.thumbnails = m_extended.thumbnails;
    // Under PDF/A the passwords stay empty and attachments off, whatever the disabled widgets
    // still hold.
    if (!o.pdfA) {
        o.userPassword = m_user1->text();
        o.ownerPassword = m_owner1->text();
        o.includeAttachments = m_attachments->isChecked();
    }
    return o;
}

}  // namespace kv::exchange
