#pragma once
// The stored arrangement of the tool bars: which exist, in which order, what each holds and
// whether it is shown. Kept in the settings store in three sections:
//
//   "TooolBars"    <tool bar name> = the item identifiers, left to right, comma-separated
//   "ToolBarStyle" <tool bar name> = shown (boolean)
//   "ToolBarForm"  "Tab", "Width", "Height" of the toolbar window
//   "ToolBarPlace" "Order" = the tool bar names in their order, comma-separated (the store lists
//                  value names alphabetically, so the order cannot come from "TooolBars");
//                  "State" = the rows and positions of the tool bars in the window (base64)
//
// Without stored tool bars the two defaults "ToolBar1" and "ToolBar2" stand in. Hidden tool bars
// keep their items: they come back as they were when shown again after a restart.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace kv::toolbars {

struct ToolBarEntry {
    QString name;
    QStringList items;
    bool shown = true;
};

extern const QString kBarsSection;   // "TooolBars"
extern const QString kStyleSection;  // "ToolBarStyle"
extern const QString kFormSection;   // "ToolBarForm"
extern const QString kPlaceSection;  // "ToolBarPlace"

// The two tool bars of a first start.
QList<ToolBarEntry> defaultLayout();

// The stored layout, or the defaults when none is stored. When no shown state is stored at all,
// both default names are written as shown first.
QList<ToolBarEntry> readLayout();
// Replaces the stored layout: both sections are emptied, then every tool bar is written with its
// shown state and, when it holds items, its items; their order goes to "ToolBarPlace".
void writeLayout(const QList<ToolBarEntry>& bars);

// The window's saved arrangement of the tool bars (empty when none is stored).
QByteArray readPlacement();
void writePlacement(const QByteArray& state);

// Whether the shown state stored for `name` is on (missing counts as shown).
bool storedShown(const QString& name);
void writeShown(const QString& name, bool shown);

// A tool bar name must be a valid identifier: letters, digits and underscores, not starting
// with a digit.
bool isValidName(const QString& name);
// "ToolBar" + the smallest i from 1 whose name is not in `taken` (letter case ignored), trying
// up to 100; empty when all are taken.
QString proposeName(const QStringList& taken);

}  // namespace kv::toolbars
