/*
 * Dialog that edits a picture's size, alignment, spacing and alternate text beside a scaled
 * preview. The constructor builds the widgets, labels them in retranslate, and loads the picture
 * through showPicture. It then puts the format's own width, height, alignment and alternate text
 * over the loaded values. m_adjusting marks programmatic spin box changes so sideChanged does not
 * rescale the other side in return. change swaps in another picture, save writes the shown picture
 * to a file (each through an injectable prompt or a standard dialog), and choice reads all fields
 * back.
 */
#include "editor/links/PicturePropertiesDialog.h"

#include "attachments/AttachStore.h"
#include "editor/links/InsertPictureDialog.h"
#include "editor/note/LinkTargets.h"
#include "editor/note/NotePictures.h"
#include "i18n/DialogButtons.h"
#include "i18n/ErrorText.h"
#include "i18n/Translator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kv::editor {
namespace {

// The number of PictureAlignment values, whose order is also the combo box order.
constexpr int kAlignments = 7;

// Only four alignments can be read back from a format: LineMiddle returns as Middle, and Left and
// Right return as Baseline.
PictureAlignment alignmentOf(const QTextImageFormat& format) {
    switch (format.verticalAlignment()) {
        case QTextCharFormat::AlignMiddle:
            return PictureAlignment::Middle;
        case QTextCharFormat::AlignTop:
            return PictureAlignment::LineTop;
        case QTextCharFormat::AlignBottom:
            return PictureAlignment::LineBottom;
        default:
            return PictureAlignment::Baseline;
    }
}

}  // namespace

PicturePropertiesDialog::PicturePropertiesDialog(KnowledgeBase& kb, qint64 note, const QTextImageFormat& picture,
                                                 QWidget* parent)
    : QDialog(parent), m_kb(kb), m_note(note) {
    setObjectName(QStringLiteral("PicturePropertiesDialog"));
    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("Preview"));
    m_preview->setMinimumSize(200, 160);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setFrameShape(QFrame::StyledPanel);
    m_change = new QPushButton(this);
    m_change->setObjectName(QStringLiteral("ChangeButton"));
    m_save = new QPushButton(this);
    m_save->setObjectName(QStringLiteral("SaveButton"));
    connect(m_change, &QPushButton::clicked, this, &PicturePropertiesDialog::change);
    connect(m_save, &QPushButton::clicked, this, &PicturePropertiesDialog::save);
    auto* pictureButtons = new QHBoxLayout;
    pictureButtons->addWidget(m_change);
    pictureButtons->addWidget(m_save);
    pictureButtons->addStretch();

    m_width = new QSpinBox(this);
    m_height = new QSpinBox(this);
    // Both sides range from 1 to 32767, so a value of 0 set on them is clamped to 1.
    for (QSpinBox* side : {m_width, m_height})
        side->setRange(1, 32767);
    m_proportional = new QCheckBox(this);
    m_proportional->setChecked(true);
    auto* sizeGroup = new QGroupBox(this);
    sizeGroup->setObjectName(QStringLiteral("SizeGroup"));
    auto* sizeForm = new QFormLayout(sizeGroup);
    // Placeholder label text; retranslate replaces each label by looking it up through its field.
    sizeForm->addRow(QStringLiteral("W"), m_width);
    sizeForm->addRow(QStringLiteral("H"), m_height);
    sizeForm->addRow(m_proportional);
    m_alignment = new QComboBox(this);
    m_spacing = new QSpinBox(this);
    m_spacing->setRange(0, 999);
    m_alternate = new QLineEdit(this);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("A"), m_alignment);
    fields->addRow(QStringLiteral("S"), m_spacing);
    fields->addRow(QStringLiteral("T"), m_alternate);

    auto* side = new QVBoxLayout;
    side->addWidget(sizeGroup);
    side->addLayout(fields);
    side->addStretch();
    auto* picturePart = new QVBoxLayout;
    picturePart->addWidget(m_preview, 1);
    picturePart->addLayout(pictureButtons);
    auto* top = new QHBoxLayout;
    top->addLayout(picturePart, 1);
    top->addLayout(side);
    QDialogButtonBox* buttons = i18n::OkCancelButtons(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(buttons);
    // Each side's change asks sideChanged to update the other side; m_adjusting stops the
    // resulting change from bouncing back.
    connect(m_width, &QSpinBox::valueChanged, this, [this] { sideChanged(true); });
    connect(m_height, &QSpinBox::valueChanged, this, [this] { sideChanged(false); });

    // Runs before the alignment index is set below, so the combo box already holds its seven
    // items.
    retranslate();
    // showPicture sets both sides to the image's pixel size; the lines after override each side
    // with the format's size when that is set.
    showPicture(picture.name());
    // Suppresses proportional updates, so a stored width and height out of the image's proportion
    // are both kept.
    m_adjusting = true;
    if (picture.width() > 0)
        m_width->setValue(qRound(picture.width()));
    if (picture.height() > 0)
        m_height->setValue(qRound(picture.height()));
    m_adjusting = false;
    // Spacing is not read from the format and stays at 0.
    m_alignment->setCurrentIndex(static_cast<int>(alignmentOf(picture)));
    m_alternate->setText(picture.property(QTextFormat::ImageAltText).toString());
}

void PicturePropertiesDialog::retranslate() {
    setWindowTitle(i18n::asTitle(i18n::text("toolbars.objectProperties")));
    m_change->setText(i18n::text("pictureProps.change"));
    m_save->setText(i18n::text("pictureProps.save"));
    m_proportional->setText(i18n::text("links.proportionally"));
    if (auto* group = findChild<QGroupBox*>(QStringLiteral("SizeGroup")))
        group->setTitle(i18n::text("links.size"));
    // Items are added only on the first call, so later calls do not duplicate them, nor renew
    // their text.
    if (m_alignment->count() == 0)
        for (int i = 0; i < kAlignments; ++i)
            m_alignment->addItem(i18n::text(QStringLiteral("links.align%1").arg(i).toUtf8().constData()));
    const std::pair<QWidget*, const char*> labels[] = {{m_width, "links.width"},
                                                       {m_height, "links.height"},
                                                       {m_alignment, "links.verticalAlignment"},
                                                       {m_spacing, "links.spacing"},
                                                       {m_alternate, "links.alternateText"}};
    // Each field's label is searched for in every form layout; labelForField returns null in the
    // layouts that do not hold the field.
    for (const auto& [field, key] : labels)
        for (QFormLayout* form : findChildren<QFormLayout*>())
            if (auto* label = qobject_cast<QLabel*>(form->labelForField(field)))
                label->setText(i18n::text(key));
}

void PicturePropertiesDialog::showPicture(const QString& name) {
    m_name = name;
    // The name is first loaded as a link through the knowledge base; only a non-attachment name
    // that did not load is then tried as a path on disk.
    m_picture = name.isEmpty() ? QImage() : QImage::fromData(LoadPictureFromLink(m_kb, name));
    if (m_picture.isNull() && !name.isEmpty() && parseLinkTarget(name).kind != LinkTargetKind::Attachment)
        m_picture = QImage(name);
    // The preview is scaled to the label's size at the time of the call, keeping the aspect ratio.
    m_preview->setPixmap(m_picture.isNull() ? QPixmap()
                                            : QPixmap::fromImage(m_picture.scaled(
                                                  m_preview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    // When nothing loads, Save is disabled and the spin boxes keep their previous values.
    m_save->setEnabled(!m_picture.isNull());
    if (!m_picture.isNull()) {
        // Setting the image's own pixel size is not a user edit, so proportional updates are
        // suppressed.
        m_adjusting = true;
        m_width->setValue(m_picture.width());
        m_height->setValue(m_picture.height());
        m_adjusting = false;
    }
}

void PicturePropertiesDialog::sideChanged(bool widthChanged) {
    // The proportion comes from the loaded image's pixel size, not from the current field values,
    // so nothing is adjusted without an image.
    if (m_adjusting || !m_proportional->isChecked() || m_picture.isNull())
        return;
    m_adjusting = true;
    // E.g. for a 400x300 picture, a width of 200 gives a height of 150; the height's own
    // valueChanged returns at once because m_adjusting is set.
    if (widthChanged)
        m_height->setValue(proportionalSide(m_width->value(), m_picture.width(), m_picture.height()));
    else
        m_width->setValue(proportionalSide(m_height->value(), m_picture.height(), m_picture.width()));
    m_adjusting = false;
}

void PicturePropertiesDialog::change() {
    PictureChoice chosen;
    // A prompt, once set, is used in place of the Insert Picture dialog.
    if (m_changePrompt) {
        chosen = m_changePrompt();
    } else {
        InsertPictureDialog dialog(m_kb, m_note, this);
        if (dialog.exec() == QDialog::Accepted)
            chosen = dialog.choice();
    }
    // An empty name, as from a cancelled dialog or prompt, leaves everything as it was.
    if (chosen.name.isEmpty())
        return;
    // showPicture sets the sides to the new image's pixel size; the choice's own sides then
    // override them when positive, without proportional updates.
    showPicture(chosen.name);
    m_changed = true;
    m_adjusting = true;
    if (chosen.width > 0)
        m_width->setValue(chosen.width);
    if (chosen.height > 0)
        m_height->setValue(chosen.height);
    m_adjusting = false;
    m_spacing->setValue(chosen.spacing);
    m_alternate->setText(chosen.alternateText);
    m_alignment->setCurrentIndex(static_cast<int>(chosen.alignment));
}

bool PicturePropertiesDialog::save() {
    if (m_picture.isNull())
        return false;
    // The attachment's own name for an attached picture, else the source's file name.
    QString proposed = QFileInfo(m_name).fileName();
    QByteArray original;
    // For an attachment name, the attachment's stored name is proposed and its bytes are loaded
    // through the link; any other name is read as a file on disk.
    if (const std::optional<qint64> id = attachmentIdOfName(m_name)) {
        const auto record = AttachStore(m_kb).GetAttach(*id);
        // GetAttach gives a result wrapping an optional record; both must hold before the stored
        // name is used.
        if (record && record->has_value())
            proposed = (*record)->name;
        original = LoadPictureFromLink(m_kb, m_name);
    } else if (QFile file(m_name); file.open(QIODevice::ReadOnly)) {
        original = file.readAll();
    }
    QString suffix = QFileInfo(proposed).suffix().toLower();
    // A name without a suffix gets ".bmp", and the filter follows it; e.g. "scan" becomes
    // "scan.bmp" with the filter "*.bmp".
    if (suffix.isEmpty()) {
        suffix = QStringLiteral("bmp");
        proposed += QStringLiteral(".bmp");
    }
    const QString filter = QStringLiteral("*.") + suffix;
    const QString path = m_savePath ? m_savePath(proposed, filter)
                                    : QFileDialog::getSaveFileName(this, m_save->text().remove(u'&'), proposed, filter);
    if (path.isEmpty())
        return false;
    // The picture's own bytes when the name keeps its kind, else encoded for the kind named.
    bool written = false;
    // The suffix comparison ignores case, so "a.PNG" still gets the png's own bytes. QSaveFile
    // replaces the target only on commit, so a failed write leaves any existing file as it was.
    if (!original.isEmpty() && QFileInfo(path).suffix().compare(suffix, Qt::CaseInsensitive) == 0) {
        QSaveFile file(path);
        written = file.open(QIODevice::WriteOnly) && file.write(original) == original.size() && file.commit();
    } else {
        // QImage chooses the encoding from the path's suffix.
        written = m_picture.save(path);
    }
    if (!written)
        QMessageBox::warning(this, windowTitle(),
                             i18n::errorText(Error(ErrorCode::Failed, QStringLiteral("cannot write")).withPath(path)));
    return written;
}

// Width and height are the spin box values and so are at least 1; a choice from this dialog always
// carries an explicit size.
PictureChoice PicturePropertiesDialog::choice() const {
    PictureChoice result;
    result.name = m_name;
    result.width = m_width->value();
    result.height = m_height->value();
    result.spacing = m_spacing->value();
    result.alignment = static_cast<PictureAlignment>(m_alignment->currentIndex());
    result.alternateText = m_alternate->text();
    return result;
}

}  // namespace kv::editor
