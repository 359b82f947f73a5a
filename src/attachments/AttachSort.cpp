/*
 * Turns stored setting integers into the view and sort enums, and orders attachment rows for the
 * list. attachItemBefore builds a signed order per key in which negative means earlier when
 * descending; the final step flips it for ascending. applyHeaderClick updates the key and
 * direction that the panel keeps.
 */
#include "attachments/AttachSort.h"

namespace kv {

AttachViewStyle viewStyleFromSetting(int value) {
    // Example: 0 or 6 gives LargeIcons, while 3 gives Details.
    return value >= 1 && value <= 5 ? AttachViewStyle(value) : AttachViewStyle::LargeIcons;
}

AttachSortType sortTypeFromSetting(int value) {
    return value >= 1 && value <= 3 ? AttachSortType(value) : AttachSortType::NotSorted;
}

AttachSortKey sortKeyFromSetting(int value) {
    return value >= 1 && value <= 4 ? AttachSortKey(value) : AttachSortKey::Name;
}

namespace {

// Negative, zero or positive in the sense of the descending rules; the caller flips for
// ascending.
int compareNames(const AttachItem& a, const AttachItem& b) {
    return QString::compare(a.rec.name, b.rec.name, Qt::CaseSensitive);
}

int sign(double value) {
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

}  // namespace

bool attachItemBefore(const AttachItem& a, const AttachItem& b, AttachSortKey key, AttachSortType type) {
    if (type == AttachSortType::NotSorted)
        return QString::number(a.id) < QString::number(b.id);
    // Descending: names low to high, later times, larger sizes and folders first.
    int order = 0;
    switch (key) {
        case AttachSortKey::Name:
            order = compareNames(a, b);
            break;
        case AttachSortKey::Modified:
            // A newer `a` gives a negative order: modified 45000.5 against 45000.0 yields
            // sign(-0.5) = -1.
            order = sign(b.rec.modified - a.rec.modified);
            break;
        case AttachSortKey::Size:
            // Equal sizes fall back to the name.
            order = a.rec.size == b.rec.size ? compareNames(a, b) : (a.rec.size > b.rec.size ? -1 : 1);
            break;
        case AttachSortKey::Type: {
            const bool folderA = a.rec.isFolder();
            const bool folderB = b.rec.isFolder();
            if (folderA != folderB)
                order = folderA ? -1 : 1;
            else if (folderA || a.iconIndex == b.iconIndex)
                order = compareNames(a, b);
            else
                order = QString::compare(a.typeName, b.typeName, Qt::CaseInsensitive);
            if (order == 0)
                order = compareNames(a, b);
            break;
        }
    }
    // Descending puts negative orders first and Ascending puts positive ones first, so ascending
    // reverses every key.
    return type == AttachSortType::Descending ? order < 0 : order > 0;
}

void applyHeaderClick(AttachSortKey clicked, AttachSortKey& key, AttachSortType& type) {
    if (clicked != key) {
        key = clicked;
        if (type == AttachSortType::NotSorted)
            type = AttachSortType::Ascending;
        return;
    }
    // The same key again: Ascending becomes Descending, and Descending or NotSorted becomes
    // Ascending.
    type = type == AttachSortType::Ascending ? AttachSortType::Descending : AttachSortType::Ascending;
}

}  // namespace kv
