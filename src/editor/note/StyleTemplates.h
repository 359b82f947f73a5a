#pragma once
// Style templates of notes: named paragraph styles (Normal, Heading 1-6, Title, Quote, Code, List
// Paragraph and the user's own) and character styles (Emphasis, Strong, Code, Hyperlink).
// Applying one writes its formats into the text, so a note looks the same wherever it is opened;
// a paragraph also keeps which style it has (a code in its format, stored as its block state), and
// headings keep their level, which the HTML writes as <h1>..<h6>: the note's outline.
// The user's templates travel with the note as the property "StyleTemplates".

#include <QList>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>

class QTextBlock;
class QTextCursor;
class QTextDocument;

namespace kv::editor {

enum class StyleKind { Paragraph, Character };

struct StyleTemplate {
    QString id;    // built-ins: "normal", "heading1".."heading6", "title", ...; user styles: "user:<name>"
    QString name;  // the user's name; built-ins take theirs from the language tables
    StyleKind kind = StyleKind::Paragraph;
    int code = 0;  // paragraph styles: the block state that marks a paragraph of this style
    QTextBlockFormat block;
    QTextCharFormat chars;
};

// Style codes from here up name paragraph styles; user styles count from kFirstUserStyleCode.
inline constexpr int kFirstStyleCode = 1000;
inline constexpr int kFirstUserStyleCode = 1100;
// A paragraph's style code while it is edited: part of its format, so that undo takes it back.
inline constexpr int kStyleProperty = QTextFormat::UserProperty + 81;

// The stored HTML carries a paragraph's style as its block state: these move the codes between
// the two, before a document is written and after one was read.
void styleCodesToStates(const QTextDocument& doc);
void styleStatesToCodes(QTextDocument& doc);

const QList<StyleTemplate>& builtInStyles();

// The templates of one note: the built-ins and the user's own.
class StyleSheet {
public:
    StyleSheet();
    const QList<StyleTemplate>& styles() const { return m_styles; }
    const StyleTemplate* find(const QString& id) const;
    const StyleTemplate* findByCode(int code) const;
    // The user's templates from the note property; unreadable text gives none.
    void loadUserStyles(const QString& stored);
    // The user's templates as the note property (empty when there are none).
    QString storedUserStyles() const;
    // A new paragraph style with the look of the paragraph and text at `cursor`; a name in use is
    // redefined. Returns its id.
    QString addFromSelection(const QTextCursor& cursor, const QString& name);

private:
    QList<StyleTemplate> m_styles;
};

// Paragraph style: every paragraph of the selection takes the style's paragraph and character
// formats (earlier style formats go; the user's own marks such as bold words stay only where the
// style says nothing). Character style: merged into the selection, the caret's word or the caret.
// One undo step each. `cursor` keeps the caret format for the text typed next.
void applyStyle(QTextCursor& cursor, const StyleTemplate& style);
// The id of the paragraph style of `block`: by its mark, else by its heading level, else "normal".
QString paragraphStyleOf(const QTextBlock& block, const StyleSheet& sheet);

}  // namespace kv::editor
