#pragma once

#include <QString>

// The application directory: the executable's folder. Every path of the program is built on it
// (view/, Resources/profiles/, tupdates/, tupload/). Tests point it at a temporary folder.
namespace AppDirectory {

// Without a trailing "/".
QString path();
// With a trailing "/", the form most path building wants.
QString withSlash();
// A path below the application directory: filePath("view/index.html").
QString filePath(const QString &relative);

// The client's settings file, Resources/profiles/conf.xml.
QString confFilePath();

void set(const QString &directory);

} // namespace AppDirectory
