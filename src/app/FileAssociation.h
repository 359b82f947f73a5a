#pragma once
// The association of ".kvr" files with this program for the current user, the freedesktop way:
// the MIME type application/x-kelvora, the desktop entry kelvora.desktop, and the user's default
// application for the type in $XDG_CONFIG_HOME/mimeapps.list.
//
// When the program is not installed system-wide (run from its build tree or from a folder of its
// own), associating also installs the type's definition and a desktop entry for the user; both
// carry a mark, and dissociating removes only files that carry it and only our own entry of the
// user's defaults, so that whatever the user or another program wrote stays.

#include "common/Result.h"

#include <QString>
#include <QStringList>

namespace kv::association {

inline constexpr const char* mimeType = "application/x-kelvora";
inline constexpr const char* desktopId = "kelvora.desktop";

// The base folders of the XDG base-directory specification.
struct XdgPlaces {
    QString configHome;      // $XDG_CONFIG_HOME, else ~/.config
    QStringList configDirs;  // $XDG_CONFIG_DIRS, else /etc/xdg
    QString dataHome;        // $XDG_DATA_HOME, else ~/.local/share
    QStringList dataDirs;    // $XDG_DATA_DIRS, else /usr/local/share and /usr/share
    QStringList desktops;    // $XDG_CURRENT_DESKTOP: their own <name>-mimeapps.list come first

    static XdgPlaces fromEnvironment();
};

// Where the running program is and what it ships: `programPath` is the absolute path of the
// executable; `shareDir` the "share" folder of its tree (the desktop entry, the type definition
// and the icons are looked for in it).
struct Program {
    QString programPath;
    QString shareDir;

    static Program running();  // the running executable, share = <program folder>/../share
};

// True when the user's default application for the type is our desktop entry (the first
// mimeapps.list that names a default for the type decides, user files first, and in each folder
// the current desktop's own list first).
bool isAssociated(const XdgPlaces& places);

// Makes our desktop entry the user's default for the type, installing the definition and the
// entry for the user when the system has none.
Status associate(const XdgPlaces& places, const Program& program);

// Takes our desktop entry out of the user's defaults and removes the per-user files we wrote.
Status dissociate(const XdgPlaces& places);

}  // namespace kv::association
