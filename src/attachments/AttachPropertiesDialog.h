#pragma once
// "Properties" of an attachment: its icon, an editable name, the size, modification time, type
// and identifier, the attribute bits and the comment. Ok is enabled only after a change; in a
// read-only knowledge base nothing can be edited.

#include "attachments/AttachTypes.h"

#include <QDialog>
#include <QIcon>

class QCheckBox;
class QDialogButtonBox;
class QLineEdit;
class QPlainTextEdit;

namespace kv {

class AttachPropertiesDialog : public QDialog {
    Q_OBJECT
public:
    AttachPropertiesDialog(AttachId id, const GetAttachRec& rec, const QString& typeName, const QIcon& icon,
                           bool readOnly, QWidget* parent = nullptr);

    QString name() const;
    QString comment() const;
    quint32 attributes() const;

private:
    void updateOk();

    GetAttachRec m_rec;
    QLineEdit* m_name = nullptr;
    QPlainTextEdit* m_comment = nullptr;
    QList<QPair<QCheckBox*, quint32>> m_bits;
    QDialogButtonBox* m_buttons = nullptr;
};

}  // namespace kv
