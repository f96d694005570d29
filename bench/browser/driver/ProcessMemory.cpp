/*
 * Reads process memory and ancestry from /proc. tree() maps every process to its parent, then
 * walks down from the given pid; of() sums one process's smaps_rollup figures; ofTree() adds of()
 * over tree().
 */
#include "ProcessMemory.h"

#include <QDir>
#include <QFile>
#include <QMultiHash>

namespace ProcessMemory {

namespace {

// The parent pid from /proc/PID/stat: the fourth field, counted after the command's closing ")".
qint64 parentOf(const QString &pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = file.readAll();
    // lastIndexOf finds the command's last ")" even if the command contains one; +2 skips ") ".
    // For "12 (a) b) S 1 ..." the fields are "S", "1", so index 1 is the parent.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    // A stat too short to hold the field gives -1, like an unreadable one.
    return fields.size() > 1 ? fields.at(1).toLongLong() : -1;
}

} // namespace

QList<qint64> tree(qint64 pid)
{
    // Unreadable entries are filed under parent -1, which no pid reaches.
    QMultiHash<qint64, qint64> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool numeric = false;
        const qint64 child = entry.toLongLong(&numeric);
        if (numeric)
            children.insert(parentOf(entry), child);
    }
    QList<qint64> result{pid};
    // The list grows while it is walked, so the result runs root, children, grandchildren, until
    // no new children turn up.
    for (int i = 0; i < result.size(); ++i)
        result.append(children.values(result.at(i)));
    return result;
}

Usage of(qint64 pid)
{
    Usage usage;
    QFile file(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return usage;
    // Files under /proc report size 0, so read them whole rather than line by line.
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const int colon = line.indexOf(':');
        const QByteArray field = line.left(colon);
        // "Pss:   12345 kB" gives 12345: the first word after the colon.
        const qint64 kib = line.mid(colon + 1).trimmed().split(' ').first().toLongLong();
        if (field == "Pss")
            usage.pssKiB = kib;
        else if (field == "Private_Clean" || field == "Private_Dirty")
            usage.privateKiB += kib;
    }
    return usage;
}

Usage ofTree(qint64 pid)
{
    Usage total;
    // A member that ended after tree() was read adds zeros.
    for (qint64 member : tree(pid)) {
        const Usage usage = of(member);
        total.pssKiB += usage.pssKiB;
        total.privateKiB += usage.privateKiB;
    }
    return total;
}

} // namespace ProcessMemory
