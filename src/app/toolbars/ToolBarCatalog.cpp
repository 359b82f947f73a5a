/*
 * Holds the fixed table of tool-bar items, each row naming an item id, the command object it
 * mirrors, a caption key, an icon and a palette, and answers lookups on it. paletteItems() scans
 * the table in order, so row order is palette order; findItem() goes through a hash built on first
 * use. Each box appears twice, as its own row kept out of every palette and as a placeholder row
 * inside one, and kBoxes pairs the two so that ToolBarArea can put the box itself wherever its
 * placeholder goes. Several rows may name the same command, for example ToolButton4 and
 * ToolButton67 both name Action_file, and each then becomes its own item mirroring that one
 * command. Separator rows have no command, caption or icon.
 */
#include "app/toolbars/ToolBarCatalog.h"

#include <QHash>

#include <iterator>

namespace kv::toolbars {

namespace {
using P = Palette;

// One row per item, palette by palette in the order the palettes show them.
constexpr ToolItem kItems[] = {
    {"ToolButton11", nullptr, nullptr, nullptr, P::Separator},
    {"ToolButton14", nullptr, nullptr, nullptr, P::Separator},
    {"ToolButton15", nullptr, nullptr, nullptr, P::Separator},
    {"ToolButton16", nullptr, nullptr, nullptr, P::Separator},
    {"ToolButton17", nullptr, nullptr, nullptr, P::Separator},
    {"ToolButton50", nullptr, nullptr, nullptr, P::Separator},
    {"ToolButton51", nullptr, nullptr, nullptr, P::Separator},
    {"ToolButton52", nullptr, nullptr, nullptr, P::Separator},
    {"ToolButton53", nullptr, nullptr, nullptr, P::Separator},
    {"ToolButton54", nullptr, nullptr, nullptr, P::Separator},
    {"ToolButton55", nullptr, nullptr, nullptr, P::Separator},
    {"ToolButton56", nullptr, nullptr, nullptr, P::Separator},
    {"ToolButton57", nullptr, nullptr, nullptr, P::Separator},
    {"ToolButton58", nullptr, nullptr, nullptr, P::Separator},
    {"ToolButton59", nullptr, nullptr, nullptr, P::Separator},
    {"ToolButton60", nullptr, nullptr, nullptr, P::Separator},
    {"ToolButton185", nullptr, nullptr, nullptr, P::Separator},
    {"ToolButton186", nullptr, nullptr, nullptr, P::Separator},
    {"ToolButton187", nullptr, nullptr, nullptr, P::Separator},
    {"ToolButton188", nullptr, nullptr, nullptr, P::Separator},
    {"ToolButton189", nullptr, nullptr, nullptr, P::Separator},
    {"ToolButton190", nullptr, nullptr, nullptr, P::Separator},
    {"ToolButton191", nullptr, nullptr, nullptr, P::Separator},

    {"ToolButton6", "ActionNew", "cmd.61", "document-new", P::File},
    {"ToolButton7", "ActionOpen", "cmd.63", "document-open", P::File},
    {"ToolButton8", "ActionSamples", "own.28", "kv-examples", P::File},
    {"ToolButton9", "ActionReadOnly", "own.20", "kv-read-only", P::File},
    {"ToolButton10", "ActionPassword", "own.5", "dialog-password", P::File},
    {"ToolButton18", "ActionOptimize", "own.14", "kv-optimize", P::File},
    {"ToolButton19", "ActionRepair", "own.16", "kv-repair", P::File},
    {"ToolButton20", "ActionClose", "cmd.22", "application-exit", P::File},

    {"ToolButton165", "ActionNewFolder", "own.10", "folder-new", P::Structure},
    {"ToolButton166", "ActionNewDocument", "own.12", "kv-note-new", P::Structure},
    {"ToolButton167", "ActionRename", "own.1", "kv-rename", P::Structure},
    {"ToolButton168", "ActionDelete", "tree.delete", "edit-delete", P::Structure},
    {"ToolButton169", "ActionSearchAll", "toolbars.search", "system-search", P::Structure},
    {"ToolButton170", "ActionMoveUp", "own.117", "go-up", P::Structure},
    {"ToolButton171", "ActionMoveDown", "own.119", "go-down", P::Structure},
    {"ToolButton172", "ActionExport", "cmd.69", "document-export", P::Structure},
    {"ToolButton173", "ActionImport", "own.18", "document-import", P::Structure},
    {"ToolButton174", "ActionNodeInfo", "toolbars.properties", "document-properties", P::Structure},

    {"ToolButton4", "Action_file", "own.18", "kv-insert-file", P::Document},
    {"ToolButton3", "ActionExportNote", "cmd.69", "document-save-as", P::Document},
    {"ToolButton2", "ActionSave", "editor.save", "document-save", P::Document},
    {"ToolButton1", "Action_print", "pages.print", "document-print", P::Document},
    {"ToolButton5", "ActionStat", "own.64", "kv-statistics", P::Document},
    {"ToolButton12", "ActionBackground", "toolbars.background", "kv-background", P::Document},
    {"ToolButton13", "ActionBackgroundColor", "toolbars.backgroundColor", "kv-background-color", P::Document},
    {"ToolButton21", "Action_pageNumbers", "pages.numbersVisible", "kv-page-numbers", P::Document},
    {"ToolButton22", "Action_pageSetup", "panels.pageSetup", "document-page-setup", P::Document},
    {"ToolButton164", nullptr, "toolbars.pageSize", "kv-box", P::Document},

    {"ToolButton23", "ActionUndo", "editor.undo", "edit-undo", P::Edit},
    {"ToolButton24", "ActionRedo", "editor.redo", "edit-redo", P::Edit},
    {"ToolButton25", "Action_cut", "editor.cut", "edit-cut", P::Edit},
    {"ToolButton26", "Action_copy", "editor.copy", "edit-copy", P::Edit},
    {"ToolButton27", "Action_paste", "editor.paste", "edit-paste", P::Edit},
    {"ToolButton28", "Action_selectAll", "editor.selectAll", "edit-select-all", P::Edit},
    {"ToolButton29", "ActionSearch", "toolbars.find", "edit-find", P::Edit},
    {"ToolButton30", "ActionReplace", "toolbars.replace", "edit-find-replace", P::Edit},
    {"ToolButton31", "ActionObjectPosition", "toolbars.objectPosition", "kv-object-position", P::Edit},
    {"ToolButton32", "ActionObjectProperties", "toolbars.objectProperties", "kv-object-properties", P::Edit},

    {"ToolButton33", "Action_viewNormal", "pages.viewNormal", "kv-view-normal", P::View},
    {"ToolButton34", "Action_viewWeb", "pages.viewWeb", "kv-view-web", P::View},
    {"ToolButton35", "Action_viewPages", "pages.viewPages", "kv-view-pages", P::View},
    {"ToolButton36", "Action_viewPreview", "pages.viewPreview", "document-print-preview", P::View},
    {"ToolButton38", "Action_thumbnails", "pages.thumbnails", "kv-thumbnails", P::View},
    {"ToolButton163", nullptr, "toolbars.zoom", "kv-box", P::View},
    {"ToolButton40", "Action_pageWidth", "pages.pageWidth", "zoom-fit-width", P::View},
    {"ToolButton39", "Action_fullPage", "pages.fullPage", "zoom-fit-best", P::View},
    {"ToolButton37", "Action_portrait", "pages.portrait", "kv-portrait", P::View},
    {"ToolButton41", "Action_landscape", "pages.landscape", "kv-landscape", P::View},
    {"ToolButton42", "Action_editHeader", "pages.editHeader", "kv-edit-header", P::View},
    {"ToolButton43", "Action_editFooter", "pages.editFooter", "kv-edit-footer", P::View},
    {"ToolButton44", "Action_closeHeaderFooter", "pages.closeHeaderFooter", "kv-edit-body", P::View},
    {"ToolButton45", "Action_specialCharacters", "pages.specialCharacters", "kv-pilcrow", P::View},
    {"ToolButton46", "Action_ruler", "pages.ruler", "kv-ruler", P::View},
    {"ToolButton47", "Action_marginsRect", "pages.marginsRect", "kv-margins", P::View},
    {"ToolButton48", "ActionToolbar", "own.110", "kv-toolbar", P::View},

    {"ToolButton61", "Action_horizontalLine", "pages.horizontalLine", "kv-horizontal-line", P::Insert},
    {"ToolButton62", "ActionInsertPicture", "toolbars.picture", "insert-image", P::Insert},
    {"ToolButton63", "Action_symbol", "pages.symbol", "kv-symbol", P::Insert},
    {"ToolButton64", "Action_insertTable", "pages.insertTable", "kv-table", P::Insert},
    {"ToolButton67", "Action_file", "inserts.file", "kv-insert-file", P::Insert},
    {"ToolButton68", "Action_softBreak", "pages.softBreak", "kv-soft-break", P::Insert},
    {"ToolButton49", "Action_anchor", "pages.anchor", "kv-anchor", P::Insert},
    {"ToolButton69", "ActionInsertLink", "toolbars.hyperlink", "insert-link", P::Insert},
    {"ToolButton65", "ActionRemoveLinks", "toolbars.removeHyperlinks", "kv-remove-link", P::Insert},
    {"ToolButton66", "Action_pageBreak", "pages.pageBreak", "kv-page-break", P::Insert},
    {"ToolButton70", "Action_removePageBreak", "pages.removePageBreak", "kv-remove-page-break", P::Insert},
    {"ToolButton71", "Action_footnote", "inserts.footnote", "kv-footnote", P::Insert},
    {"ToolButton72", "Action_endnote", "inserts.endnote", "kv-endnote", P::Insert},
    {"ToolButton73", "Action_editNote", "inserts.editNote", "kv-edit-note", P::Insert},
    {"ToolButton74", "Action_returnToNote", "inserts.returnToNote", "kv-return-to-note", P::Insert},

    {"ToolButton192", "ActionStyleTemplates", "toolbars.styleTemplates", "kv-styles", P::Style},
    {"ToolButton194", "Action_style_addStyle", "styles.addStyle", "kv-style-add", P::Style},
    {"ToolButton195", "Action_style_clearFormat", "styles.clearFormat", "edit-clear", P::Style},
    {"ToolButton196", "Action_style_clearTextFormat", "styles.clearTextFormat", "kv-clear-text-format", P::Style},
    {"ToolButton197", "Action_style_inspector", "styles.inspector", "kv-style-inspector", P::Style},
    {"ToolButton198", nullptr, "cmd.55", "kv-box", P::Style},

    {"ToolButton75", "Action_font", "editor.font", "preferences-desktop-font", P::Format},
    {"ToolButton76", nullptr, "toolbars.font", "kv-box", P::Format},
    {"ToolButton77", nullptr, "toolbars.fontSize", "kv-box", P::Format},
    {"ToolButton78", "Action_fontColor", "editor.fontColor", "kv-font-color", P::Format},
    {"ToolButton79", "Action_backColor", "editor.backColor", "kv-highlight", P::Format},
    {"ToolButton80", "Action_bold", "editor.bold", "format-text-bold", P::Format},
    {"ToolButton81", "Action_italic", "editor.italic", "format-text-italic", P::Format},
    {"ToolButton82", "Action_underline", "editor.underline", "format-text-underline", P::Format},
    {"ToolButton83", "Action_strike", "editor.strike", "format-text-strikethrough", P::Format},
    {"ToolButton84", "Action_overline", "editor.overline", "kv-overline", P::Format},
    {"ToolButton85", "Action_subscript", "editor.subscript", "kv-subscript", P::Format},
    {"ToolButton86", "Action_superscript", "editor.superscript", "kv-superscript", P::Format},
    {"ToolButton87", "Action_grow", "editor.grow", "kv-grow-font", P::Format},
    {"ToolButton88", "Action_shrink", "editor.shrink", "kv-shrink-font", P::Format},
    {"ToolButton89", "Action_allCaps", "editor.allCaps", "kv-all-caps", P::Format},
    {"ToolButton90", "Action_changeCase", "editor.changeCase", "kv-change-case", P::Format},
    {"ToolButton91", "ActionHiddenText", "toolbars.hiddenText", "kv-hidden-text", P::Format},
    {"ToolButton92", "ActionTextLtr", "toolbars.textLtr", "format-text-direction-ltr", P::Format},
    {"ToolButton93", "ActionTextRtl", "toolbars.textRtl", "format-text-direction-rtl", P::Format},

    {"ToolButton94", "Action_paragraph", "editor.paragraph", "kv-paragraph", P::Paragraph},
    {"ToolButton95", "Action_borders", "editor.borders", "kv-borders", P::Paragraph},
    {"ToolButton96", "Action_fill", "editor.fill", "kv-fill", P::Paragraph},
    {"ToolButton97", "Action_alignLeft", "editor.alignLeft", "format-justify-left", P::Paragraph},
    {"ToolButton98", "Action_alignCenter", "editor.alignCenter", "format-justify-center", P::Paragraph},
    {"ToolButton99", "Action_alignRight", "editor.alignRight", "format-justify-right", P::Paragraph},
    {"ToolButton100", "Action_justify", "editor.justify", "format-justify-fill", P::Paragraph},
    {"ToolButton101", "Action_lists", "editor.lists", "kv-lists", P::Paragraph},
    {"ToolButton102", "Action_bullets", "editor.bullets", "kv-bullets", P::Paragraph},
    {"ToolButton103", "Action_numbering", "editor.numbering", "kv-numbering", P::Paragraph},
    {"ToolButton104", "Action_spacing1", "editor.spacing1", "kv-spacing-1", P::Paragraph},
    {"ToolButton105", "Action_spacing15", "editor.spacing15", "kv-spacing-15", P::Paragraph},
    {"ToolButton106", "Action_spacing2", "editor.spacing2", "kv-spacing-2", P::Paragraph},
    {"ToolButton107", "Action_indent", "editor.indent", "format-indent-more", P::Paragraph},
    {"ToolButton108", "Action_outdent", "editor.outdent", "format-indent-less", P::Paragraph},
    {"ToolButton109", "ActionWordWrap", "toolbars.wordWrap", "kv-word-wrap", P::Paragraph},
    {"ToolButton110", "Action_ltr", "editor.ltr", "kv-paragraph-ltr", P::Paragraph},
    {"ToolButton111", "Action_rtl", "editor.rtl", "kv-paragraph-rtl", P::Paragraph},
    {"ToolButton112", "ActionClearLeft", "toolbars.clearLeft", "kv-clear-left", P::Paragraph},
    {"ToolButton113", "ActionClearRight", "toolbars.clearRight", "kv-clear-right", P::Paragraph},
    {"ToolButton114", "ActionClearBoth", "toolbars.clearBoth", "kv-clear-both", P::Paragraph},
    {"ToolButton115", "ActionClearNone", "toolbars.clearNone", "kv-clear-none", P::Paragraph},

    {"ToolButton116", "Action_insertTable", "pages.insertTable", "kv-table", P::Table},
    {"ToolButton117", "Action_tableProperties", "tables.tableProperties", "kv-table-properties", P::Table},
    {"ToolButton118", "Action_columnLeft", "pages.columnLeft", "kv-column-left", P::Table},
    {"ToolButton119", "Action_columnRight", "pages.columnRight", "kv-column-right", P::Table},
    {"ToolButton120", "Action_rowAbove", "pages.rowAbove", "kv-row-above", P::Table},
    {"ToolButton121", "Action_rowBelow", "pages.rowBelow", "kv-row-below", P::Table},
    {"ToolButton122", "Action_deleteColumns", "pages.deleteColumns", "kv-delete-columns", P::Table},
    {"ToolButton123", "Action_deleteRows", "pages.deleteRows", "kv-delete-rows", P::Table},
    {"ToolButton124", "Action_deleteTable", "pages.deleteTable", "kv-delete-table", P::Table},
    {"ToolButton125", "Action_mergeCells", "pages.mergeCells", "kv-merge-cells", P::Table},
    {"ToolButton126", "Action_splitCell", "pages.splitCell", "kv-split-cell", P::Table},
    {"ToolButton127", "Action_splitTable", "tables.splitTable", "kv-split-table", P::Table},
    {"ToolButton128", "Action_selectCell", "tables.selectCell", "kv-select-cell", P::Table},
    {"ToolButton129", "Action_selectColumns", "tables.selectColumns", "kv-select-columns", P::Table},
    {"ToolButton130", "Action_selectRows", "tables.selectRows", "kv-select-rows", P::Table},
    {"ToolButton131", "Action_selectTable", "tables.selectTable", "kv-select-table", P::Table},
    {"ToolButton132", "Action_alignDefault", "tables.alignDefault", "kv-cell-default", P::Table},
    {"ToolButton133", "Action_alignTop", "tables.alignTop", "kv-cell-top", P::Table},
    {"ToolButton134", "Action_alignMiddle", "tables.alignMiddle", "kv-cell-middle", P::Table},
    {"ToolButton135", "Action_alignBottom", "tables.alignBottom", "kv-cell-bottom", P::Table},
    {"ToolButton136", "ActionCellRotate0", "toolbars.rotate0", "kv-rotate-0", P::Table},
    {"ToolButton137", "ActionCellRotate90", "toolbars.rotate90", "kv-rotate-90", P::Table},
    {"ToolButton138", "ActionCellRotate180", "toolbars.rotate180", "kv-rotate-180", P::Table},
    {"ToolButton139", "ActionCellRotate270", "toolbars.rotate270", "kv-rotate-270", P::Table},
    {"ToolButton140", "Action_borderLeft", "tables.borderLeft", "kv-border-left", P::Table},
    {"ToolButton141", "Action_borderTop", "tables.borderTop", "kv-border-top", P::Table},
    {"ToolButton142", "Action_borderRight", "tables.borderRight", "kv-border-right", P::Table},
    {"ToolButton143", "Action_borderBottom", "tables.borderBottom", "kv-border-bottom", P::Table},
    {"ToolButton144", "Action_borderAll", "tables.borderAll", "kv-border-all", P::Table},
    {"ToolButton145", "Action_borderNone", "tables.borderNone", "kv-border-none", P::Table},
    {"ToolButton146", "Action_gridLines", "tables.gridLines", "kv-grid-lines", P::Table},
    {"ToolButton147", "Action_sort", "tables.sort", "view-sort-ascending", P::Table},
    {"ToolButton148", "Action_tableToText", "tables.tableToText", "kv-table-to-text", P::Table},

    {"ToolButton149", "ActionSpellCheck", "toolbars.spellCheck", "tools-check-spelling", P::Tools},
    {"ToolButton150", "ActionAutoSpell", "toolbars.autoSpell", "kv-auto-spell", P::Tools},
    {"ToolButton151", "ActionSpellOptions", "toolbars.spellOptions", "kv-spell-options", P::Tools},
    {"ToolButton152", "ActionThesaurus", "toolbars.thesaurus", "kv-thesaurus", P::Tools},
    {"ToolButton153", "ActionSpeech", "own.66", "kv-speech", P::Tools},
    {"ToolButton154", "ActionClipMan", "own.89", "kv-clipboard", P::Tools},
    {"ToolButton155", "ActionScreenshot", "own.108", "kv-screenshot", P::Tools},
    {"ToolButton156", "ActionFileViewer", "own.109", "kv-file-viewer", P::Tools},

    {"ToolButton175", "ActionAttachOpenInternal", "own.127", "kv-open-internal", P::Attachments},
    {"ToolButton176", "ActionAttachOpenExternal", "own.124", "kv-open-external", P::Attachments},
    {"ToolButton177", "ActionAttachNewFolder", "own.10", "folder-new", P::Attachments},
    {"ToolButton178", "ActionAttachImport", "own.18", "list-add", P::Attachments},
    {"ToolButton179", "ActionAttachExport", "cmd.69", "document-export", P::Attachments},
    {"ToolButton180", "ActionAttachCopy", "editor.copy", "edit-copy", P::Attachments},
    {"ToolButton181", "ActionAttachPaste", "editor.paste", "edit-paste", P::Attachments},
    {"ToolButton182", "ActionAttachRename", "own.1", "kv-rename", P::Attachments},
    {"ToolButton183", "ActionAttachDelete", "tree.delete", "edit-delete", P::Attachments},
    {"ToolButton184", "ActionAttachProperties", "toolbars.properties", "document-properties", P::Attachments},

    {"ToolButton157", "ActionHelp", "cmd.21", "help-contents", P::Help},
    {"ToolButton158", "ActionHomepage", "own.26", "go-home", P::Help},
    {"ToolButton160", "ActionSamples", "own.28", "kv-examples", P::Help},
    {"ToolButton162", "ActionInfo", "own.33", "help-about", P::Help},

    // The boxes themselves (their placeholders are above).
    {"PageFormatCmb", nullptr, "toolbars.pageSize", "kv-box", P::Document},
    {"ZoomModeCmb", nullptr, "toolbars.zoom", "kv-box", P::View},
    {"StyleCmb", nullptr, "cmd.55", "kv-box", P::Style},
    {"FontNameCmb", nullptr, "toolbars.font", "kv-box", P::Format},
    {"FontSizeCmb", nullptr, "toolbars.fontSize", "kv-box", P::Format},
};

// Ties a box name to the placeholder that stands for it in a palette. ToolBarArea::makeItems looks
// the box's own row up by this name, so a box without a row in kItems would get no action.
struct BoxPair {
    const char* box;
    const char* placeholder;
};
// Both lookups below scan this list linearly, in either direction, and boxNames keeps its order.
// For example, ToolButton163 resolves to ZoomModeCmb and ZoomModeCmb back to ToolButton163.
constexpr BoxPair kBoxes[] = {{"PageFormatCmb", "ToolButton164"},
                              {"ZoomModeCmb", "ToolButton163"},
                              {"StyleCmb", "ToolButton198"},
                              {"FontNameCmb", "ToolButton76"},
                              {"FontSizeCmb", "ToolButton77"}};

// The hash is built on the first call and then kept. C++ initialises a function-local static once,
// even when the first calls come at the same time.
const QHash<QString, const ToolItem*>& byId() {
    static const QHash<QString, const ToolItem*> index = [] {
        QHash<QString, const ToolItem*> out;
        // Keys are the ids as Latin-1 text. The values point into kItems, a static array, so they
        // stay valid for the whole run. If an id appeared twice, QHash::insert would keep the
        // later row.
        for (const ToolItem& item : kItems)
            out.insert(QString::fromLatin1(item.id), &item);
        return out;
    }();
    return index;
}
}  // namespace

// A fresh list on each call, filled in table order. Box rows are dropped even though they carry a
// palette, so the View palette yields ToolButton163 rather than ZoomModeCmb. Palette::Separator
// works the same way and returns the separator rows. Because ToolBarArea places each item on at
// most one bar, several separator rows are what let the bars hold several separators.
QList<const ToolItem*> paletteItems(Palette palette) {
    QList<const ToolItem*> out;
    for (const ToolItem& item : kItems)
        if (item.palette == palette && !isBox(QString::fromLatin1(item.id)))
            out.append(&item);
    return out;
}

// Null for any id that has no row, including tool-bar names; ToolBarArea checks every result for
// null.
const ToolItem* findItem(const QString& id) {
    return byId().value(id, nullptr);
}

// Returns a key of the same form as the item captions, not text. The array is indexed by the
// palette's enum value, so its entries must follow the enum's order, and the palette must be below
// paletteCount because no range is checked.
const char* paletteCaption(Palette palette) {
    static constexpr const char* captions[paletteCount] = {"own.156", "cmd.13", "own.22", "own.23", "cmd.14",
                                                           "cmd.23",  "cmd.18", "cmd.55", "cmd.15", "cmd.17",
                                                           "cmd.19",  "cmd.24", "own.24", "cmd.21"};
    return captions[static_cast<int>(palette)];
}

// True only for an id found in the table whose row belongs to the Separator palette; an unknown id
// gives false.
bool isSeparator(const QString& id) {
    const ToolItem* item = findItem(id);
    return item && item->palette == Palette::Separator;
}

// Tests against the box names, not the table, so a placeholder such as ToolButton76 is not a box.
// The comparison is case-sensitive.
bool isBox(const QString& id) {
    return boxNames().contains(id);
}

// Empty for any id that is not a placeholder, including the box names themselves. ToolBarArea
// reads an empty result as "use the id as it is"; ToolButton77, for example, gives FontSizeCmb.
QString boxOfPlaceholder(const QString& id) {
    for (const BoxPair& pair : kBoxes)
        if (id == QLatin1String(pair.placeholder))
            return QString::fromLatin1(pair.box);
    return {};
}

// The reverse of boxOfPlaceholder: empty for anything that is not a box name, and FontSizeCmb, for
// example, gives ToolButton77.
QString placeholderOfBox(const QString& id) {
    for (const BoxPair& pair : kBoxes)
        if (id == QLatin1String(pair.box))
            return QString::fromLatin1(pair.placeholder);
    return {};
}

// Built once, in kBoxes order. ToolBarArea::makeItems makes the box items in this order after all
// the palette items.
const QStringList& boxNames() {
    static const QStringList names = [] {
        QStringList out;
        for (const BoxPair& pair : kBoxes)
            out.append(QString::fromLatin1(pair.box));
        return out;
    }();
    return names;
}

}  // namespace kv::toolbars
