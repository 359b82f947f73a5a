#pragma once
// Every item a tool bar can hold, in the palettes of the toolbar window. An item has a fixed
// identifier (what the stored layout keeps), the object name of the command it shows and the
// icon it draws. A command that this build does not have yet still has its item: it is shown
// disabled, so that a stored layout that names it keeps it.
//
// The five boxes (page format, zoom, style, font name, font size) are items too: their
// identifier is the box's name, and in the palette a placeholder item stands for each.

#include <QList>
#include <QString>
#include <QStringList>

namespace kv::toolbars {

enum class Palette {
    Separator,
    File,
    Structure,
    Document,
    Edit,
    View,
    Insert,
    Style,
    Format,
    Paragraph,
    Table,
    Tools,
    Attachments,
    Help,
};
constexpr int paletteCount = 14;

struct ToolItem {
    const char* id;       // "ToolButton6", or a box name such as "ZoomModeCmb"
    const char* command;  // object name of the command's action; null for separators and boxes
    const char* caption;  // language key of the caption shown while the command is missing
    const char* icon;     // freedesktop icon name (also the name of the drawn fallback)
    Palette palette;
};

// The items of one palette in their order; a box appears as its placeholder.
QList<const ToolItem*> paletteItems(Palette palette);
// The item with that identifier, or null. A box name finds the box's own entry.
const ToolItem* findItem(const QString& id);
// Caption key of a palette's tab ("cmd.13" ...); the separator strip's is own message 156.
const char* paletteCaption(Palette palette);

bool isSeparator(const QString& id);
// The box names, and the placeholder of each box ("ToolButton163" for "ZoomModeCmb").
bool isBox(const QString& id);
QString boxOfPlaceholder(const QString& id);
QString placeholderOfBox(const QString& id);
const QStringList& boxNames();

}  // namespace kv::toolbars
