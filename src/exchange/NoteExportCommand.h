#pragma once
// The editor's Export command (ActionExportNote, Document menu): saves the current note, as the
// editor holds it now, to a file in the format of the chosen filter: our note format, RTF, plain
// text, HTML, an MHT web archive or PDF. The dialog opens in "Settings"/"InitialDir" (the
// desktop at first) and remembers the folder chosen.

#include <QObject>
#include <QStringList>

#include <functional>

class QAction;
class QWidget;

namespace kv {
class KnowledgeBase;
}
namespace kv::editor {
class EditForm;
}

namespace kv::exchange {

class NoteExportCommand : public QObject {
    Q_OBJECT
public:
    // Asks for the file: (window, caption, proposed path, filters, chosen filter) -> path, empty
    // when cancelled.
    using PathPrompt = std::function<QString(QWidget* window, const QString& caption, const QString& proposed,
                                             const QStringList& filters, QString* chosenFilter)>;

    NoteExportCommand(editor::EditForm& form, KnowledgeBase& kb, QWidget* window);

    QAction* action() const { return m_action; }
    void setPathPrompt(PathPrompt prompt) { m_prompt = std::move(prompt); }
    // The filters of the dialog in their order.
    static QStringList filters();

    void run();

private:
    void retranslate();
    void updateEnabled();

    editor::EditForm& m_form;
    KnowledgeBase& m_kb;
    QWidget* m_window;
    QAction* m_action;
    PathPrompt m_prompt;
};

}  // namespace kv::exchange
