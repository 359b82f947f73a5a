#pragma once
// The modeless find dialog of the text viewer: the text, match case, whole words, the direction
// and Find Next. Each request goes to the callback; the dialog stays open.

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kv {

class FindTextDialog : public QDialog {
    Q_OBJECT
public:
    using Search = std::function<void(const QString& text, bool forward, bool matchCase, bool wholeWords)>;
    FindTextDialog(Search search, QWidget* parent = nullptr);
    void setSearchText(const QString& text);
    void retranslate();

private:
    Search m_search;
    QLineEdit* m_text = nullptr;
    QCheckBox* m_case = nullptr;
    QCheckBox* m_words = nullptr;
    QRadioButton* m_up = nullptr;
    QRadioButton* m_down = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_cancel = nullptr;
};

}  // namespace kv
