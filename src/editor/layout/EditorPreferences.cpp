/*
 * Reads and writes the EditorPreferences fields through one table of INFO keys and pointers to
 * members. Each entry holds either an int or a bool member, and std::visit with the Overloaded
 * helper picks the matching text conversion. Reading starts from the given defaults and overwrites
 * only the entries the knowledge base holds. Writing turns every entry into text and hands the
 * whole list to a single WriteInfoEntries call.
 */
#include "editor/layout/EditorPreferences.h"

#include "store/BoolText.h"
#include "store/KnowledgeBase.h"

#include <QList>
#include <QPair>

#include <variant>

namespace kv::editor {
namespace {

struct PreferenceEntry {
    const char* key;
    // Points to the EditorPreferences field stored under key; the variant alternative chooses the
    // text conversion.
    std::variant<int EditorPreferences::*, bool EditorPreferences::*> member;
};

const PreferenceEntry preferenceEntries[] = {
    {"PageScrollWidth", &EditorPreferences::pageScrollWidth},
    {"Thumbnails", &EditorPreferences::thumbnails},
    {"ShowGridLines", &EditorPreferences::showGridLines},
    {"SpecialCharacters", &EditorPreferences::specialCharacters},
    {"ShowAnchors", &EditorPreferences::showAnchors},
    {"HorizRuler", &EditorPreferences::horizRuler},
    {"VertRuler", &EditorPreferences::vertRuler},
    {"MarginsRect", &EditorPreferences::marginsRect},
};

// Overloads for std::visit over the two kinds of member.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
// A deduction guide, so Overloaded{lambda, lambda} needs no template arguments.
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace

Result<EditorPreferences> ReadEditorPreferences(KnowledgeBase& kb, const EditorPreferences& defaults) {
    EditorPreferences preferences = defaults;
    for (const PreferenceEntry& entry : preferenceEntries) {
        auto stored = kb.ReadInfoEntry(QString::fromLatin1(entry.key));
        // A failed read returns its error at once; the entries after it are not read.
        if (!stored)
            return stored.error();
        // No stored value: the default stays.
        if (!*stored)
            continue;
        std::visit(Overloaded{[&](int EditorPreferences::*member) {
                                  // The default already in the field is passed as the second
                                  // argument of parseIntText, and the result is narrowed to int.
                                  preferences.*member = int(parseIntText(**stored, preferences.*member));
                              },
                              [&](bool EditorPreferences::*member) {
                                  preferences.*member = parseBoolText(**stored, preferences.*member);
                              }},
                   entry.member);
    }
    return preferences;
}

Status WriteEditorPreferences(KnowledgeBase& kb, const EditorPreferences& preferences) {
    QList<QPair<QString, QString>> values;
    for (const PreferenceEntry& entry : preferenceEntries) {
        const QString text =
            std::visit(Overloaded{[&](int EditorPreferences::*member) { return QString::number(preferences.*member); },
                                  [&](bool EditorPreferences::*member) { return boolText(preferences.*member); }},
                       entry.member);
        // Keys are written in table order, each with its value as text.
        values.append({QString::fromLatin1(entry.key), text});
    }
    return kb.WriteInfoEntries(values);
}

}  // namespace kv::editor
