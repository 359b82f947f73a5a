#pragma once
// The view style and sort order of the attachment list, as the panel keeps them in its settings
// (section "AttachForm"), and the comparison that orders the rows.

#include "attachments/AttachTypes.h"

#include <QString>

namespace kv {

// "Icons": 1 small icons, 2 large icons, 3 details, 4 list, 5 thumbnails.
enum class AttachViewStyle { SmallIcons = 1, LargeIcons = 2, Details = 3, List = 4, Thumbnails = 5 };
// "SortType": 1 not sorted, 2 descending, 3 ascending.
enum class AttachSortType { NotSorted = 1, Descending = 2, Ascending = 3 };
// "SortBy": 1 name, 2 type, 3 size; 4 (modification time) is ours and remembered too.
enum class AttachSortKey { Name = 1, Type = 2, Size = 3, Modified = 4 };

// Stored values outside the known ones fall back to the defaults.
AttachViewStyle viewStyleFromSetting(int value);
AttachSortType sortTypeFromSetting(int value);
AttachSortKey sortKeyFromSetting(int value);

// One row of the list: the store's record plus what the panel derives for it.
struct AttachItem {
    AttachId id = 0;
    GetAttachRec rec;
    QString typeName;   // the system's description of the name's type
    int iconIndex = 0;  // 0 generic file, 1 folder, others from the icon cache
};

// True when `a` goes before `b`.
bool attachItemBefore(const AttachItem& a, const AttachItem& b, AttachSortKey key, AttachSortType type);

// A click on the header of `clicked`: a new key keeps the direction (ascending when the list was
// not sorted); the current key toggles (to descending when it was ascending, else to ascending).
void applyHeaderClick(AttachSortKey clicked, AttachSortKey& key, AttachSortType& type);

}  // namespace kv
