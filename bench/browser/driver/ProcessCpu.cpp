/*
 * Measures CPU time by summing the first schedstat field, nanoseconds on a CPU, over every thread
 * of each process; ofTree() credits the tree's first member, the root, to programNs and all others
 * to helpersNs.
 */
#include "ProcessCpu.h"

#include "ProcessMemory.h"

#include <QDir>
#include <QFile>

namespace ProcessCpu {

namespace {

qint64 processNs(qint64 pid)
{
    qint64 total = 0;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(tasks + QLatin1Char('/') + task + QStringLiteral("/schedstat"));
        if (file.open(QIODevice::ReadOnly))
            total += file.readAll().split(' ').first().toLongLong();
    }
    return total;
}

} // namespace

Split ofTree(qint64 pid)
{
    Split split;
    const QList<qint64> members = ProcessMemory::tree(pid);
    for (int i = 0; i < members.size(); ++i)
        (i == 0 ? split.programNs : split.helpersNs) += processNs(members.at(i));
    return split;
}

} // namespace ProcessCpu
