/*
 * Lets the user pick a picture from the disk or from the note's attachments and set how it is
 * inserted. Both browsers funnel a selection into choose, which loads the image, updates the
 * preview, fills the size fields and enables OK; an activation also accepts the dialog. The width
 * and height fields follow each other through sideChanged when the proportional box is on, with
 * m_adjusting marking changes made by the code itself. retranslate sets every label and refills
 * the alignment list, and runs again after each choice to refresh the default-size text; choice()
 * reads the result and done stores the options.
 */
#include "editor/links/InsertPictureDialog.h"

#include "common/SettingsStore.h"
#include "editor/links/LinkSourceViews.h"
#include "editor/links/WindowPlace.h"
#include "editor/note/LinkTargets.h"
#include "editor/note/NotePictures.h"
#include "i18n/DialogButtons.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kv::editor {
namespace {

const QString kSection = QStringLiteral("InsertPictureForm");
// The number of vertical alignment entries, read from the keys "links.align0" to "links.align6"
// and used to clamp the stored index.
constexpr int kAlignments = 7;

}  // namespace

InsertPictureDialog::InsertPictureDialog(KnowledgeBase& kb, qint64 note, QWidget* parent) : QDialog(parent), m_kb(kb) {
    setObjectName(QStringLiteral("InsertPictureDialog"));
    setMinimumSize(450, 350);
    QStringList pictureFilters;
    // The disk browser lists only files with these suffixes.
    for (const char* suffix : {"gif", "png", "jpg", "jpeg", "bmp", "ico", "svg", "webp", "tif", "tiff"})
        pictureFilters << QStringLiteral("*.") + QLatin1String(suffix);
    auto* files = new FileBrowser(pictureFilters, this);
    auto* attachments = new AttachmentBrowser(kb, note, this);
    m_sources = new QTabWidget(this);
    m_sources->addTab(files, QString());
    m_sources->addTab(attachments, QString());
    connect(files, &FileBrowser::pathSelected, this,
            [this](const QString& path, bool isFolder) { choose(isFolder ? QString() : path); });
    connect(files, &FileBrowser::fileActivated, this, [this](const QString& path) {
        choose(path);
        // Accepts only when the activated path gave a name, so an empty path leaves the dialog
        // open.
        if (!m_name.isEmpty())
            accept();
    });
    connect(attachments, &AttachmentBrowser::attachmentSelected, this,
            [this](qint64 id, const QString& name, bool isFolder) {
                // Folders and attachments whose names are not picture names clear the choice.
                choose(isFolder || !isPictureFileName(name) ? QString() : attachLinkTarget(id, name));
            });
    connect(attachments, &AttachmentBrowser::fileActivated, this, [this](qint64 id, const QString& name) {
        // Activating a non-picture attachment does nothing.
        if (!isPictureFileName(name))
            return;
        choose(attachLinkTarget(id, name));
        accept();
    });

    m_previewBox = new QCheckBox(this);
    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("Preview"));
    m_preview->setMinimumSize(160, 160);
    m_preview->setAlignment(Qt::AlignCenter);
    m_width = new QSpinBox(this);
    m_height = new QSpinBox(this);
    for (QSpinBox* side : {m_width, m_height})
        side->setRange(1, 32767);
    m_proportional = new QCheckBox(this);
    m_defaultSize = new QPushButton(this);
    m_defaultSize->setFlat(true);
    auto* sizeGroup = new QGroupBox(this);
    sizeGroup->setObjectName(QStringLiteral("SizeGroup"));
    auto* sizeForm = new QFormLayout(sizeGroup);
    // retranslate finds these labels through labelForField and casts them to QLabel, so each field
    // must keep a label added by addRow.
    sizeForm->addRow(QStringLiteral("W"), m_width);
    sizeForm->addRow(QStringLiteral("H"), m_height);
    sizeForm->addRow(m_proportional);
    sizeForm->addRow(m_defaultSize);
    auto* side = new QVBoxLayout;
    side->addWidget(m_previewBox);
    side->addWidget(m_preview, 1);
    side->addWidget(sizeGroup);
    auto* top = new QHBoxLayout;
    top->addWidget(m_sources, 1);
    top->addLayout(side);

    m_alignment = new QComboBox(this);
    m_spacing = new QSpinBox(this);
    m_spacing->setRange(0, 999);
    m_alternate = new QLineEdit(this);
    auto* bottom = new QFormLayout;
    bottom->addRow(QStringLiteral("A"), m_alignment);
    bottom->addRow(QStringLiteral("S"), m_spacing);
    bottom->addRow(QStringLiteral("T"), m_alternate);
    QDialogButtonBox* buttons = i18n::OkCancelButtons(this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    // Off until choose receives a non-empty name.
    m_ok->setEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
    layout->addWidget(buttons);

    // Each field tells sideChanged which side moved, so the other can follow.
    connect(m_width, &QSpinBox::valueChanged, this, [this] { sideChanged(true); });
    connect(m_height, &QSpinBox::valueChanged, this, [this] { sideChanged(false); });
    connect(m_defaultSize, &QPushButton::clicked, this, [this] {
        if (m_picture.isNull())
            return;
        // Set while both sides are written, so neither write rescales the other through
        // sideChanged.
        m_adjusting = true;
        m_width->setValue(m_picture.width());
        m_height->setValue(m_picture.height());
        m_adjusting = false;
    });
    connect(m_previewBox, &QCheckBox::toggled, m_preview, &QWidget::setVisible);

    // Must come before the stored alignment is applied, since it fills the alignment list; with an
    // empty list the index could not be set.
    retranslate();
    m_previewBox->setChecked(settings::ReadBool(kSection, QStringLiteral("Preview"), true));
    m_preview->setVisible(m_previewBox->isChecked());
    m_proportional->setChecked(settings::ReadBool(kSection, QStringLiteral("Proportional"), true));
    m_spacing->setValue(settings::ReadInteger(kSection, QStringLiteral("Space"), 0));
    m_alignment->setCurrentIndex(
        qBound(0, settings::ReadInteger(kSection, QStringLiteral("VAlign"), 0), kAlignments - 1));
    // Any stored value other than 0 opens the Attachments tab.
    m_sources->setCurrentIndex(settings::ReadInteger(kSection, QStringLiteral("Tab"), 0) == 0 ? 0 : 1);
    resize(720, 520);
    restoreWindowPlace(this, kSection, true);
}

void InsertPictureDialog::retranslate() {
    setWindowTitle(i18n::text("links.insertPicture"));
    m_sources->setTabText(0, i18n::text("links.hardDrive"));
    m_sources->setTabText(1, i18n::own(i18n::OwnText::Attachments));
    m_previewBox->setText(i18n::text("links.preview"));
    findChild<QGroupBox*>(QStringLiteral("SizeGroup"))->setTitle(i18n::text("links.size"));
    m_proportional->setText(i18n::text("links.proportionally"));
    auto* sizeForm = static_cast<QFormLayout*>(findChild<QGroupBox*>(QStringLiteral("SizeGroup"))->layout());
    static_cast<QLabel*>(sizeForm->labelForField(m_width))->setText(i18n::text("links.width"));
    static_cast<QLabel*>(sizeForm->labelForField(m_height))->setText(i18n::text("links.height"));
    // The index is kept across the refill; on the first call the list is empty, the index is -1
    // and qMax turns it into 0.
    const int alignment = m_alignment->currentIndex();
    m_alignment->clear();
    for (int i = 0; i < kAlignments; ++i)
        m_alignment->addItem(i18n::text(QStringLiteral("links.align%1").arg(i).toUtf8().constData()));
    m_alignment->setCurrentIndex(qMax(0, alignment));
    // The translated text's "%d x %d" is turned into Qt placeholders, so an 800 by 600 picture
    // shows "800 x 600 px" in it; with no picture the button has no text.
    m_defaultSize->setText(m_picture.isNull() ? QString()
                                              : i18n::text("links.defaultSize")
                                                        .replace(QStringLiteral("%d x %d"), QStringLiteral("%1 x %2"))
                                                        .arg(m_picture.width())
                                                        .arg(m_picture.height()) +
                                                    QStringLiteral(" px"));
    for (auto [field, key] : {std::pair<QWidget*, const char*>{m_alignment, "links.verticalAlignment"},
                              {m_spacing, "links.spacing"},
                              {m_alternate, "links.alternateText"}}) {
        // The bottom form is held in no member, so every form layout under the dialog is searched
        // for each field's label.
        for (QFormLayout* form : findChildren<QFormLayout*>())
            if (auto* label = qobject_cast<QLabel*>(form->labelForField(field)))
                label->setText(i18n::text(key));
    }
}

bool InsertPictureDialog::fromAttachments() const {
    // True only when m_name parses as an attachment target.
    return parseLinkTarget(m_name).kind == LinkTargetKind::Attachment;
}

void InsertPictureDialog::choose(const QString& name) {
    m_name = name;
    // Loading goes through the link loader first; a disk path it leaves null is read directly as a
    // file, while an attachment that fails stays null.
    m_picture = name.isEmpty() ? QImage() : QImage::fromData(LoadPictureFromLink(m_kb, name));
    if (m_picture.isNull() && !name.isEmpty() && !fromAttachments())
        m_picture = QImage(name);
    // OK follows the name alone, so a name that does not load as an image can still be accepted.
    m_ok->setEnabled(!m_name.isEmpty());
    m_preview->setPixmap(m_picture.isNull() ? QPixmap()
                                            : QPixmap::fromImage(m_picture.scaled(
                                                  m_preview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    // An icon keeps its own size.
    const bool sizable = QFileInfo(name).suffix().compare(QLatin1String("ico"), Qt::CaseInsensitive) != 0;
    // The size fields, and with them the size in choice(), are on only for a loaded picture whose
    // suffix is not "ico" in any letter case, such as "icon.ICO".
    for (QWidget* field : std::initializer_list<QWidget*>{m_width, m_height, m_proportional, m_defaultSize})
        field->setEnabled(sizable && !m_picture.isNull());
    if (!m_picture.isNull()) {
        // The fields take the picture's own size under m_adjusting, so an 800 by 600 picture shows
        // 800 and 600 without the proportional rule rewriting either.
        m_adjusting = true;
        m_width->setValue(m_picture.width());
        m_height->setValue(m_picture.height());
        m_adjusting = false;
    }
    // Re-run so the default-size button shows the new picture's dimensions.
    retranslate();
}

void InsertPictureDialog::sideChanged(bool widthChanged) {
    // Nothing follows when the code itself is writing a side, proportion is off, or no picture is
    // loaded.
    if (m_adjusting || !m_proportional->isChecked() || m_picture.isNull())
        return;
    // Guards the write below, whose valueChanged would otherwise call back into this method for
    // the other side.
    m_adjusting = true;
    // The other side comes from proportionalSide, given the new value and the picture's sides,
    // width first when the width moved and height first otherwise.
    if (widthChanged)
        m_height->setValue(proportionalSide(m_width->value(), m_picture.width(), m_picture.height()));
    else
        m_width->setValue(proportionalSide(m_height->value(), m_picture.height(), m_picture.width()));
    m_adjusting = false;
}

PictureChoice InsertPictureDialog::choice() const {
    PictureChoice result;
    result.name = m_name;
    // Width and height are filled only while the size fields are on, that is for a loaded picture
    // that is not an icon.
    if (m_width->isEnabled()) {
        result.width = m_width->value();
        result.height = m_height->value();
    }
    result.spacing = m_spacing->value();
    // The combo index becomes the PictureAlignment value of the same number, so the list order
    // built in retranslate must match that enum.
    result.alignment = static_cast<PictureAlignment>(m_alignment->currentIndex());
    result.alternateText = m_alternate->text();
    return result;
}

void InsertPictureDialog::done(int result) {
    // Runs on OK and Cancel alike, so the options and the tab are kept whichever way the dialog
    // closes.
    settings::WriteBool(kSection, QStringLiteral("Preview"), m_previewBox->isChecked());
    settings::WriteBool(kSection, QStringLiteral("Proportional"), m_proportional->isChecked());
    settings::WriteInteger(kSection, QStringLiteral("Space"), m_spacing->value());
    settings::WriteInteger(kSection, QStringLiteral("VAlign"), m_alignment->currentIndex());
    settings::WriteInteger(kSection, QStringLiteral("Tab"), m_sources->currentIndex());
    storeWindowPlace(this, kSection, true);
    QDialog::done(result);
}

}  // namespace kv::editor
