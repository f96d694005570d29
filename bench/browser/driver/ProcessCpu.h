#pragma once

#include <QtGlobal>

// CPU time of a process tree from /proc/PID/task/*/schedstat (nanoseconds on a CPU, every thread).
namespace ProcessCpu {

struct Split {
    qint64 programNs = 0; // the program's own process (its UI thread and the browser's threads)
    qint64 helpersNs = 0; // every descendant: the render process, GPU and utility helpers
};

Split ofTree(qint64 pid);

} // namespace ProcessCpu
