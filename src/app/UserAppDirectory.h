#pragma once

#include <QString>

// The installed program folder is shared by every user and belongs to the package manager, so an
// installed client keeps what it writes (settings, pages it installs, downloads, dumps, app.log)
// in an application directory of each user's own, $XDG_DATA_HOME/velmora. It starts as a copy of
// the shipped page and settings; a client of another version puts its page files over the copy
// and leaves the user's settings and the pages installed since alone.
namespace UserAppDirectory {

struct Choice {
    QString application; // the application directory to use
    QString logLine;     // what app.log should say about it; empty when nothing is worth saying
};

// For a client whose executable lies in programDirectory: that folder itself, unless it is the
// installed program folder.
Choice choose(const QString &programDirectory);

// Makes userDirectory a working application directory from the shipped one. False with the
// reason when it cannot be written.
bool prepare(const QString &shippedDirectory, const QString &userDirectory, const QString &version,
             QString *error);

} // namespace UserAppDirectory
