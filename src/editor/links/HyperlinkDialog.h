#pragma once
// "Insert Hyperlink": the text and target of a link, with four tabs that fill the target: the
// user's kept web addresses ("URL"), the file system ("Hard drive"), the notes of the open
// knowledge base with their anchors ("Document") and the current note's attachments
// ("Attachments"). Its tab and place are kept in the settings, section "HyperlinkForm".

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace kv {
class KnowledgeBase;
}

namespace kv::editor {

class HyperlinkDialog : public QDialog {
    Q_OBJECT
public:
    enum Tab { UrlTab, HardDriveTab, DocumentTab, AttachmentsTab };

    // `note` is the note being edited (its attachments fill the last tab; 0 for none).
    HyperlinkDialog(KnowledgeBase& kb, qint64 note, QWidget* parent = nullptr);
    ~HyperlinkDialog() override;

    // The link's text; a disabled text field is left alone (OK then needs no target either).
    void setLinkText(const QString& text, bool editable);
    QString linkText() const;
    void setTarget(const QString& target);
    // The target as it is stored (no line breaks).
    QString target() const;
    void showTab(Tab tab);

protected:
    void done(int result) override;

private:
    QWidget* makeUrlTab();
    QWidget* makeHardDriveTab();
    QWidget* makeDocumentTab();
    QWidget* makeAttachmentsTab();
    void fillNodeChildren(QTreeWidgetItem* item);
    void nodeChosen(QTreeWidgetItem* item);
    void updateOk();
    void restorePlace();

    KnowledgeBase& m_kb;
    qint64 m_note;
    QLineEdit* m_text;
    QLineEdit* m_target;
    QTabWidget* m_tabs;
    QPushButton* m_ok = nullptr;
    QTreeWidget* m_urls = nullptr;
    QTreeWidget* m_nodes = nullptr;
    QListWidget* m_anchors = nullptr;
};

}  // namespace kv::editor
