#pragma once

#include <QString>

// The lock that makes one process the running instance. Whoever holds it may (re)create the
// single-instance server name; the others connect to that name. The kernel drops the lock when
// its holder ends, even by kill -9, so a dead instance never blocks a new one.
class InstanceLock
{
public:
    enum class State { Acquired, HeldByOther, Unavailable };

    // A lock file beside the server name: the temporary directory + "/" + name + ".lock".
    explicit InstanceLock(const QString &serverName);
    ~InstanceLock();

    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // Never waits. Unavailable when the lock file cannot be made (the folder is missing or read-only).
    State tryAcquire();
    QString path() const { return m_path; }

private:
    QString m_path;
    int m_fd = -1;
    bool m_held = false;
};
