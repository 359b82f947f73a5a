/*
 * The modal start window. The constructor builds the buttons, the recent list and the two option
 * boxes, connects every way out to finish, and sizes the window from the stored bounds or from the
 * widest path. run resets the choice, runs the dialog and returns what finish recorded. OpenPath
 * also sets m_path, which chosenPath returns. The destructor saves AutoLoad and the window bounds,
 * while StartDlg is written only when the box is unchecked.
 */
#include "app/StartWindow.h"

#include "app/RecentFiles.h"
#include "common/SettingsStore.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace kv {
using i18n::asTitle;
using i18n::cmd;
using i18n::own;

namespace {
const QString section = QStringLiteral("StartForm");
const QString settingsSection = QStringLiteral("Settings");
}  // namespace

StartWindow::StartWindow(const QStringList& recent, bool examplesAvailable, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("StartForm"));
    setWindowTitle(QStringLiteral("Kelvora"));

    // Turning autoDefault off stops a focused button from becoming the dialog's default button, so
    // Enter does not press whichever button happens to be focused.
    auto button = [this](const QString& text, QStyle::StandardPixmap icon) {
        auto* b = new QPushButton(style()->standardIcon(icon), text, this);
        b->setAutoDefault(false);
        b->setMinimumHeight(32);
        return b;
    };
    QPushButton* newButton = button(own(i18n::OwnText::CreateNewFile), QStyle::SP_FileIcon);
    newButton->setObjectName(QStringLiteral("BtnNew"));
    QPushButton* openButton = button(own(i18n::OwnText::OpenAnotherFile), QStyle::SP_DialogOpenButton);
    openButton->setObjectName(QStringLiteral("BtnOpen"));
    QPushButton* examplesButton = button(own(i18n::OwnText::Examples), QStyle::SP_DirHomeIcon);
    examplesButton->setObjectName(QStringLiteral("BtnExample"));
    examplesButton->setVisible(examplesAvailable);
    // The two ways out read differently: one ends the program, the other only this window.
    QPushButton* closeButton = button(asTitle(cmd(22)), QStyle::SP_DialogCloseButton);
    closeButton->setObjectName(QStringLiteral("BtnClose"));
    closeButton->setToolTip(own(i18n::OwnText::ExitHint));
    QPushButton* cancelButton = button(cmd(300), QStyle::SP_DialogCancelButton);
    cancelButton->setObjectName(QStringLiteral("BtnCancel"));
    cancelButton->setToolTip(own(i18n::OwnText::CloseWindowHint));

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("RecentList"));
    // Paths read left to right also in right-to-left languages.
    m_list->setLayoutDirection(Qt::LeftToRight);
    const QIcon fileIcon = style()->standardIcon(QStyle::SP_FileIcon);
    // Walking the stored list backwards shows the newest file first. Entries whose file is
    // missing, and that are not network paths, are left out.
    for (auto it = recent.crbegin(); it != recent.crend(); ++it) {
        if (!recent::isAvailable(*it))
            continue;
        auto* item = new QListWidgetItem(fileIcon, QDir::toNativeSeparators(*it), m_list);
        // The display text uses native separators, while the role keeps the path exactly as
        // stored, and that stored form is what gets opened.
        item->setData(Qt::UserRole, *it);
        item->setToolTip(*it);
    }
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    m_showStart = new QCheckBox(own(i18n::OwnText::ShowStartWindow), this);
    m_showStart->setObjectName(QStringLiteral("CheckBox1"));
    m_showStart->setChecked(settings::ReadBool(settingsSection, QStringLiteral("StartDlg"), true));
    m_autoLoad = new QCheckBox(own(i18n::OwnText::LoadLastFile), this);
    m_autoLoad->setObjectName(QStringLiteral("CheckBox2"));
    m_autoLoad->setChecked(settings::ReadBool(settingsSection, QStringLiteral("AutoLoad"), true));

    auto* left = new QVBoxLayout;
    left->addWidget(newButton);
    left->addWidget(openButton);
    left->addWidget(examplesButton);
    left->addStretch();
    left->addWidget(closeButton);
    left->addWidget(cancelButton);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(cmd(57), this));
    right->addWidget(m_list, 1);
    right->addWidget(m_showStart);
    right->addWidget(m_autoLoad);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);

    connect(newButton, &QPushButton::clicked, this, [this] { finish(Choice::NewFile); });
    connect(openButton, &QPushButton::clicked, this, [this] { finish(Choice::OpenFile); });
    connect(examplesButton, &QPushButton::clicked, this, [this] { finish(Choice::Examples); });
    connect(closeButton, &QPushButton::clicked, this, [this] { finish(Choice::CloseProgram); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { finish(Choice::Nothing); });
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        // m_path is set before finish, so chosenPath is valid once run returns.
        m_path = item->data(Qt::UserRole).toString();
        finish(Choice::OpenPath);
    });
    // Forwarding clicks to itemActivated makes a single click open a file, just as a double click
    // or Enter does.
    connect(m_list, &QListWidget::itemClicked, m_list, &QListWidget::itemActivated);
    // Only unchecking does anything here: StartDlg is written as false and the window closes with
    // Nothing. Checking the box again writes nothing.
    connect(m_showStart, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            return;
        settings::WriteBool(settingsSection, QStringLiteral("StartDlg"), false);
        finish(Choice::Nothing);
    });
    // clicked fires only for user clicks. With the start window still enabled and at least one
    // entry listed, the first item, which is the newest available file, is opened.
    connect(m_autoLoad, &QCheckBox::clicked, this, [this] {
        if (m_showStart->isChecked() && m_list->count() > 0)
            emit m_list->itemActivated(m_list->item(0));
    });

    // The list column fits the longest path and its icon.
    int widest = 0;
    for (int i = 0; i < m_list->count(); ++i)
        widest = std::max(widest, m_list->fontMetrics().horizontalAdvance(m_list->item(i)->text()));
    // For example, a widest path of 400 pixels with a 16-pixel icon gives 400 + 16 + 8 + 24 = 448;
    // the width never goes past 900.
    const int listWidth = std::min(widest + m_list->iconSize().width() + 8 + 24, 900);

    // With that 448, the window is max(560, 668) = 668 wide and 340 high.
    QRect bounds(0, 0, std::max(560, listWidth + 220), 340);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, a 1024 by 768 area is assumed for centring.
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    bounds.moveCenter(available.center());
    // Each stored value overrides its part of the centred default, and a missing value keeps that
    // part of the default.
    bounds = QRect(settings::ReadInteger(section, QStringLiteral("Left"), bounds.left()),
                   settings::ReadInteger(section, QStringLiteral("Top"), bounds.top()),
                   settings::ReadInteger(section, QStringLiteral("Width"), bounds.width()),
                   settings::ReadInteger(section, QStringLiteral("Height"), bounds.height()));
    // Only a window starting at or beyond the right or bottom edge of the available area is pulled
    // back inside.
    if (bounds.left() >= available.right())
        bounds.moveLeft(available.right() - bounds.width());
    if (bounds.top() >= available.bottom())
        bounds.moveTop(available.bottom() - bounds.height());
    setGeometry(bounds);
}

// Runs however the window was closed, so the AutoLoad box and the last geometry are always
// written.
StartWindow::~StartWindow() {
    settings::WriteBool(settingsSection, QStringLiteral("AutoLoad"), m_autoLoad->isChecked());
    const QRect bounds = geometry();
    settings::WriteInteger(section, QStringLiteral("Left"), bounds.left());
    settings::WriteInteger(section, QStringLiteral("Top"), bounds.top());
    settings::WriteInteger(section, QStringLiteral("Width"), bounds.width());
    settings::WriteInteger(section, QStringLiteral("Height"), bounds.height());
}

// Nothing ends the dialog as rejected and every other choice as accepted; run returns m_choice in
// both cases.
void StartWindow::finish(Choice choice) {
    m_choice = choice;
    done(choice == Choice::Nothing ? QDialog::Rejected : QDialog::Accepted);
}

// The reset matters for Escape or the title-bar close: they end the dialog without finish, so run
// returns Nothing.
StartWindow::Choice StartWindow::run() {
    m_choice = Choice::Nothing;
    exec();
    return m_choice;
}

}  // namespace kv
