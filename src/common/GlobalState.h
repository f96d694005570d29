#pragma once

// Process-wide flags read across the program.
namespace GlobalState {

// Set when the command line holds "-autostart": the main window starts hidden.
bool autostart();
void setAutostart(bool on);

// Set once by the guarded quit.
bool quitting();

// Set when a downloaded client installer is to run after shutdown.
bool updateReady();
void setUpdateReady(bool ready);

// Set when the updater could not be put beside the executable for lack of rights: it then runs
// from the update folder, elevated.
bool elevatedUpdater();
void setElevatedUpdater(bool elevated);

// The one way the program ends: effective once; asks the Qt event loop to quit if it exists.
// While a quit is held (a firmware flash must not be cut off half-way) the request is
// remembered and carried out when the last hold is released.
void guardedQuit();

// Holds and releases the quit (main thread). Every hold must be released.
void holdQuit();
void releaseQuit();

} // namespace GlobalState
