#pragma once

#include <QString>

// The process's crash handler: when the process crashes it writes a minidump into a folder and
// then calls back on the crashed thread, which ends the process with its signal's usual status
// once the callback returns. The callback runs in the crash path: it may only use memory
// prepared before and async-signal-safe calls.
class CrashHandler
{
public:
    // dumpPath: folder + "/" + a new GUID + ".dmp"; written: whether the dump is complete
    // (an incomplete one is removed).
    using DumpCallback = void (*)(const char *dumpPath, bool written);

    // Once per process; false when it is already installed or the folder's name is too long.
    static bool install(const QString &dumpFolder, DumpCallback callback);
    static bool isInstalled();

    // For the callback: starts `program` with the one argument, detached from this process and
    // with none of its signal handling or open files. 0, or the errno of the failure.
    static int startDetached(const char *program, const char *argument);
};
