#pragma once

#include <QList>

// Memory of a process tree read from /proc: the program and every process it started (the browser's
// helper processes included).
namespace ProcessMemory {

struct Usage {
    qint64 pssKiB = 0;     // proportional set size: shared pages divided among their users
    qint64 privateKiB = 0; // pages no other process maps (Private_Clean + Private_Dirty)
};

// The process and all its descendants, the process first.
QList<qint64> tree(qint64 pid);

// One process (zeros when it is gone or unreadable).
Usage of(qint64 pid);

// Summed over tree(pid).
Usage ofTree(qint64 pid);

} // namespace ProcessMemory
