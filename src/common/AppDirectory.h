#pragma once

#include <QString>

// The application directory: every path the program reads and writes is built on it (view/,
// Resources/profiles/, tupdates/, tupload/, crash dumps). The program directory holds the program's
// own files (Velclient, CrashReporter, the device library). In a build tree or any copy the user
// owns they are one folder, the executable's; an installed client keeps an application directory
// per user (UserAppDirectory). Tests point both at a temporary folder.
namespace AppDirectory {

// Without a trailing "/".
QString path();
// With a trailing "/", the form most path building wants.
QString withSlash();
// A path below the application directory: filePath("view/index.html").
QString filePath(const QString &relative);

// The client's settings file, Resources/profiles/conf.xml.
QString confFilePath();

// Without a trailing "/"; the executable's folder unless set.
QString programPath();
// A path below the program directory: programFilePath("CrashReporter").
QString programFilePath(const QString &relative);

// Both directories; the program directory is the application directory unless given.
void set(const QString &directory, const QString &programDirectory = QString());

} // namespace AppDirectory
