#pragma once

#include <QList>

// Memory of a process tree read from /proc: the program and every process it started (the browser's
// helper processes included).
namespace ProcessMemory {

// The process and all its descendants, the process first.
QList<qint64> tree(qint64 pid);

// Proportional set size in KiB of one process (0 when it is gone or unreadable).
qint64 pssKiB(qint64 pid);

// PSS summed over tree(pid).
qint64 treePssKiB(qint64 pid);

} // namespace ProcessMemory
