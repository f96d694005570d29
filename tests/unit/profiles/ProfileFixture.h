#pragma once

#include "TestDirs.h"

#include "common/CommandArgs.h"
#include "common/UserPickedFiles.h"

#include <QString>

class ProfileCommands;
class ProfileStore;

// The fixture profiles as the page names them; "{M}", "{F}" and "{X}" in command arguments.
constexpr char mouseProfile[] = "profiles/mouse-crlf-with-comment.xml";
constexpr char factoryProfile[] = "profiles/factory-defaults.xml";
constexpr char brokenProfile[] = "profiles/not-well-formed.xml";

// A temporary application directory holding every file of tests/fixtures/profiles under
// "profiles/", and a way to run the page's profile commands on a store by name.
class ProfileFixture
{
public:
    ProfileFixture();

    // Runs the command with the JSON object's members as arguments and waits until it has run; the
    // answer as "ok:TEXT", "fail:CODE:TEXT" or "none". In argument texts "{app}" stands for the application directory.
    QString run(ProfileCommands &commands, const QString &funcname, const QString &argsJson) const;
    QString run(ProfileCommands &commands, const QString &funcname, CommandArgs args) const;

    QString fullPath(const QString &relative) const { return app.filePath(relative); }

    TempAppDir app;
    // Files "picked in a file dialog" for the export commands; none unless a test adds some.
    UserPickedFiles picked;
};

// The thirteen command names.
QStringList profileCommandNames();
