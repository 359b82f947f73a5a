#pragma once
// The anchor at the caret, as the anchor window edits it: the character after the caret, or the
// one before it, when that character carries an anchor name.

#include <QString>
#include <QTextCursor>

#include <optional>

namespace kv::editor {

struct AnchorPlace {
    int position = 0;  // of the character carrying the name
    QString name;
};

std::optional<AnchorPlace> anchorAtCaret(const QTextCursor& caret);
// Gives the anchor at the caret another name; false when there is none there.
bool renameAnchorAt(const QTextCursor& caret, const QString& name);
// Removes the anchor at the caret (with the invisible character that carried it, if any).
bool deleteAnchorAt(const QTextCursor& caret);

}  // namespace kv::editor
