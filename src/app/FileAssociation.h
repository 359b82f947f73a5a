#pragma once
// The association of the ".kvr" extension with this program, per user, the freedesktop way: a
// MIME type "application/x-kelvora" for "*.kvr", a desktop entry that starts the program with
// the file, and that entry as the type's default application.
//
//   <data home>/mime/packages/kelvora.xml       the type and its glob
//   <data home>/applications/kelvora.desktop    Exec="<program>" %f
//   <config home>/mimeapps.list                 [Default Applications] application/x-kelvora
//
// Writes that fail stop the association silently: the File menu's check mark follows what is
// on disk the next time the menu opens.

#include <QString>

namespace kv::association {

struct Places {
    QString dataHome;    // $XDG_DATA_HOME, else ~/.local/share
    QString configHome;  // $XDG_CONFIG_HOME, else ~/.config
};
Places defaultPlaces();

// Whether the default application of the type is our entry and the entry starts `program`
// (letter case ignored).
bool isAssociated(const QString& program, const Places& places);
// Writes the three pieces; false at the first that fails.
bool associate(const QString& program, const Places& places);
// Removes the type, and the entry and the default when they are ours; other defaults stay.
void dissociate(const QString& program, const Places& places);
// The Exec line of the entry for `program`, quoted as desktop entries require.
QString execLine(const QString& program);

}  // namespace kv::association
