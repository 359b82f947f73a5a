#pragma once
// The statistics window (StatForm) and its command (ActionStat): the counts of the note in the
// editor, shown modally.

#include <functional>

class QAction;
class QTextDocument;
class QWidget;

namespace kv {

// The command; `document` gives the editor's main text (null when there is none).
QAction* makeStatisticsAction(QWidget* window, std::function<const QTextDocument*()> document);
void ShowStatistics(QWidget* parent, const QTextDocument* document);

}  // namespace kv
