#pragma once
// The system tools offered at the end of the Tools menu and in the tray menu: an on-screen
// keyboard, a character map, a magnifier, a calculator and a paint program, each the first of
// its kind that is installed. The caption is the program's own name from its desktop entry.

#include <QList>
#include <QString>
#include <QStringList>

namespace kv {

struct SystemTool {
    QString caption;  // the desktop entry's Name, else the program file's name
    QString path;     // the full path of the program
};

// `searchPath` empty: the PATH of the process. `desktopDirs` empty: the XDG application folders.
QList<SystemTool> findSystemTools(const QStringList& searchPath = {}, const QStringList& desktopDirs = {});
// Starts the tool in its own folder; false when it could not be started.
bool launchSystemTool(const SystemTool& tool);

}  // namespace kv
