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

// The one way the program ends: effective once; asks the Qt event loop to quit if it exists.
void guardedQuit();

} // namespace GlobalState
