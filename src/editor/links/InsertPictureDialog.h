#pragma once
// The Insert Picture dialog: a picture file on disk or an attachment of the note, with a
// preview, its size (kept in proportion on request), vertical alignment, spacing and alternate
// text. Its choices and place are kept in the settings, section "InsertPictureForm".

#include "editor/links/PictureInsertion.h"

#include <QDialog>
#include <QImage>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace kv {
class KnowledgeBase;
}

namespace kv::editor {

class InsertPictureDialog : public QDialog {
    Q_OBJECT
public:
    InsertPictureDialog(KnowledgeBase& kb, qint64 note, QWidget* parent = nullptr);

    // The picture chosen: a path on disk or "Attach:\<id><ext>"; empty when none.
    QString pictureName() const { return m_name; }
    bool fromAttachments() const;
    // The choice as the dialog's fields give it (size 0 where the fields are off).
    PictureChoice choice() const;
    // Chooses a picture as a click in one of the lists does.
    void choose(const QString& name);
    QSpinBox* widthField() const { return m_width; }
    QSpinBox* heightField() const { return m_height; }
    QCheckBox* proportionalBox() const { return m_proportional; }

protected:
    void done(int result) override;

private:
    void sideChanged(bool widthChanged);
    void retranslate();

    KnowledgeBase& m_kb;
    QTabWidget* m_sources;
    QCheckBox* m_previewBox;
    QLabel* m_preview;
    QSpinBox* m_width;
    QSpinBox* m_height;
    QCheckBox* m_proportional;
    QPushButton* m_defaultSize;
    QComboBox* m_alignment;
    QSpinBox* m_spacing;
    QLineEdit* m_alternate;
    QPushButton* m_ok = nullptr;
    QString m_name;
    QImage m_picture;
    bool m_adjusting = false;  // one size field is following the other
};

}  // namespace kv::editor
