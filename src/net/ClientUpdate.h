#pragma once

#include <QString>

class ConfStore;
class ProgramLauncher;

// The client update: the package lands in tupdates/client/ready; the external updater (the
// program "Updater" beside the executable) puts it in place after the client has ended.
namespace ClientUpdate {

// The updater's file name.
QString updaterName();

// Checks the ready folder and puts the updater the package brings beside the executable. When
// the program directory is not writable by the user, the updater stays in the ready folder
// and is started elevated later (the elevated-updater flag). False when the update cannot go on
// (the update folder is then removed where the failure calls for it).
bool checkReadyUpdater();

// Records the new version as the client version in conf.xml.
void recordVersion(ConfStore &conf, const QString &version);

// After the event loop has ended: starts the updater with "-update" in the program directory,
// elevated when the flag says so. False (ready folder removed) when it could not be started.
bool launchUpdater(ProgramLauncher &launcher);

} // namespace ClientUpdate
