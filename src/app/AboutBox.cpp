/*
 * Builds the About dialog: icon, name, version, home-page link, and rows for processor and memory
 * use. A QTimer owned by the dialog calls refreshFigures once a second, and the constructor also
 * calls it once, so both figures are filled before the first tick. refreshFigures samples the
 * process through the m_usage member and writes the text into two labels. cpuFigure and
 * memoryFigure read those labels back.
 */
#include "app/AboutBox.h"

#include "i18n/OwnText.h"
#include "i18n/Translator.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace kv {
using i18n::cmd;
using i18n::own;

QString AboutBox::homepageUrl() {
    return QStringLiteral("https://kelvora.org/");
}

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutForm"));
    // The translated title carries a "%s" placeholder; replace substitutes the program name for
    // every occurrence.
    setWindowTitle(QString(own(i18n::OwnText::AboutProgram)).replace(QStringLiteral("%s"), QStringLiteral("Kelvora")));

    auto* icon = new QLabel(this);
    // Falls back to a standard style icon when the application has no window icon.
    const QIcon programIcon = QApplication::windowIcon().isNull() ? style()->standardIcon(QStyle::SP_FileDialogInfoView)
                                                                  : QApplication::windowIcon();
    icon->setPixmap(programIcon.pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);

    auto* name = new QLabel(QStringLiteral("Kelvora"), this);
    QFont bold = font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() + 3);
    name->setFont(bold);

    // major.minor.release.build; the build number is 0 for builds from source.
    QString version = QApplication::applicationVersion();
    if (version.isEmpty())
        version = QStringLiteral(KV_VERSION);
    while (version.count(u'.') < 3)
        version += QStringLiteral(".0");
    auto* link = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(homepageUrl()), this);
    // The label shows the address as its own link text, and a click opens it outside the program.
    link->setOpenExternalLinks(true);
    link->setTextInteractionFlags(Qt::TextBrowserInteraction);

    m_cpu = new QLabel(this);
    m_memory = new QLabel(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(own(i18n::OwnText::Version) + u':', this), 0, 0);
    grid->addWidget(new QLabel(version, this), 0, 1);
    grid->addWidget(new QLabel(i18n::text("shell.homepageLabel"), this), 1, 0);
    grid->addWidget(link, 1, 1);
    grid->addWidget(new QLabel(i18n::text("shell.cpuUsage"), this), 2, 0);
    grid->addWidget(m_cpu, 2, 1);
    grid->addWidget(new QLabel(i18n::text("shell.memoryUsage"), this), 3, 0);
    grid->addWidget(m_memory, 3, 1);

    auto* text = new QVBoxLayout;
    text->addWidget(name);
    text->addLayout(grid);
    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addLayout(text, 1);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(cmd(299), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);

    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &AboutBox::refreshFigures);
    m_timer->start();
    // Fills both figures right away instead of leaving the labels empty for the first second.
    refreshFigures();
}

void AboutBox::refreshFigures() {
    m_cpu->setText(cpuText(m_usage.sampleCpu()));
    m_memory->setText(memoryText(ProcessUsage::residentKilobytes()));
}

// Returns the text last written by refreshFigures, not a fresh sample.
QString AboutBox::cpuFigure() const {
    return m_cpu->text();
}
QString AboutBox::memoryFigure() const {
    return m_memory->text();
}

}  // namespace kv
