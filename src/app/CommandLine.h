#pragma once

#include <QString>

// The switches the program reads itself ("-autostart" is the application object's own).
struct CommandLine {
    QString url;                          // --url=ADDRESS: the startup address
    bool mouseCursorChangeDisabled = false; // --mouse-cursor-change-disabled
    QString logSeverity;                  // --log-severity=verbose|info|warning|error|disable
    QString apiServer;                    // --api-server=URL

    static CommandLine parse(int argc, char **argv);
};
