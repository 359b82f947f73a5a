#pragma once
// The programs offered under "Open external with": the applications whose freedesktop .desktop
// files declare the file's MIME type (or one it derives from), with the associations of the
// mimeapps.list files applied (defaults first, removed ones left out), and the way a command
// line with "%1" becomes a program and its arguments - never a shell.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kv {

struct OpenWithEntry {
    QString displayName;  // Name= in the user's language
    QString commandLine;  // Exec= with the file placeholder written as "%1"
    QString programPath;  // the program that command starts, resolved on PATH
};

struct OpenWithDirs {
    QStringList applications;   // folders of .desktop files, most important first
    QStringList mimeAppsLists;  // mimeapps.list files, most important first
    static OpenWithDirs system();
};

QList<OpenWithEntry> BuildOpenWithList(const QString& fileName, const OpenWithDirs& dirs = OpenWithDirs::system());

struct ProgramCall {
    QString program;
    QStringList arguments;
};

// Splits a command line into program and arguments (double quotes group, as on a shell's
// command line, but no shell runs) and replaces the first "%1" by `path`, unchanged. A command
// without "%1" is started without the path. nullopt for an empty command.
std::optional<ProgramCall> CommandForFile(const QString& commandLine, const QString& path);

}  // namespace kv
