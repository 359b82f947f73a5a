#pragma once
// The properties of a picture in a note: its size (kept in proportion on request), vertical
// alignment, spacing and alternate text; "Change..." picks another picture with the Insert
// Picture dialog, "Save..." writes the picture shown to a file.

#include "editor/links/PictureInsertion.h"

#include <QDialog>
#include <QImage>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace kv {
class KnowledgeBase;
}

namespace kv::editor {

class PicturePropertiesDialog : public QDialog {
    Q_OBJECT
public:
    // Where "Save..." writes; a save dialog unless replaced. Empty: cancelled.
    using SavePathPrompt = std::function<QString(const QString& proposedName, const QString& filter)>;
    // Another picture for "Change..."; the Insert Picture dialog unless replaced. Empty name: none.
    using ChangePrompt = std::function<PictureChoice()>;

    PicturePropertiesDialog(KnowledgeBase& kb, qint64 note, const QTextImageFormat& picture, QWidget* parent = nullptr);

    // The properties as the fields give them; the name is the picture's, or the one chosen by
    // Change.
    PictureChoice choice() const;
    // Whether Change chose another picture.
    bool pictureChanged() const { return m_changed; }
    void change();
    // Writes the shown picture; false (after a message) when it could not be written.
    bool save();
    void setSavePathPrompt(SavePathPrompt prompt) { m_savePath = std::move(prompt); }
    void setChangePrompt(ChangePrompt prompt) { m_changePrompt = std::move(prompt); }
    QSpinBox* widthField() const { return m_width; }
    QSpinBox* heightField() const { return m_height; }

private:
    void showPicture(const QString& name);
    void sideChanged(bool widthChanged);
    void retranslate();

    KnowledgeBase& m_kb;
    qint64 m_note;
    QString m_name;
    QImage m_picture;
    bool m_changed = false;
    bool m_adjusting = false;
    QLabel* m_preview;
    QSpinBox* m_width;
    QSpinBox* m_height;
    QCheckBox* m_proportional;
    QComboBox* m_alignment;
    QSpinBox* m_spacing;
    QLineEdit* m_alternate;
    QPushButton* m_change;
    QPushButton* m_save;
    SavePathPrompt m_savePath;
    ChangePrompt m_changePrompt;
};

}  // namespace kv::editor
