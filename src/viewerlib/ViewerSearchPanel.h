#pragma once
// The Search tab of a viewer: a text with its history, case, whole-word and title-only options,
// and the list of hits over the whole file (titles, and the texts of notes unless only titles
// are searched), through the file's index when it has one.

#include <QWidget>

class QCheckBox;
class QComboBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace kv {
class KnowledgeBase;
}

namespace kv::viewerlib {

class ViewerCaptions;

struct ViewerSearchHitChoice {
    qint64 id = 0;
    QString text;
    bool matchCase = false;
    bool wholeWords = false;
    bool titlesOnly = false;
};

class ViewerSearchPanel : public QWidget {
    Q_OBJECT
public:
    explicit ViewerSearchPanel(QWidget* parent = nullptr);

    void setKnowledgeBase(KnowledgeBase* kb);
    // Runs the search for the text in the box; the number of hits listed.
    int search();
    void retranslate(const ViewerCaptions& captions);

    QComboBox* searchEdit() const { return m_edit; }
    QListWidget* results() const { return m_results; }
    QCheckBox* titleOnlyBox() const { return m_title; }

signals:
    void hitChosen(const kv::viewerlib::ViewerSearchHitChoice& choice);

private:
    void choose(QListWidgetItem* item);

    KnowledgeBase* m_kb = nullptr;
    QComboBox* m_edit;
    QCheckBox* m_case;
    QCheckBox* m_word;
    QCheckBox* m_title;
    QPushButton* m_button;
    QListWidget* m_results;
    // The options of the search the list shows.
    ViewerSearchHitChoice m_shown;
};

}  // namespace kv::viewerlib
