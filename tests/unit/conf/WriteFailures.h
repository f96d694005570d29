#pragma once

#include <QByteArray>
#include <QString>

#include <sys/resource.h>

// Ways to make writing conf.xml fail, for as long as the object lives.

// Files larger than the limit cannot be written, as on a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();

private:
    rlimit m_saved {};
    void (*m_savedHandler)(int) = nullptr;
};

// The conf.xml folder without write permission, enforced even for root: while this lives the
// process acts as an unprivileged user (access() still answers for the real user).
class ReadOnlyFolder
{
public:
    ReadOnlyFolder(const QString &appDir, const QString &folder);
    ~ReadOnlyFolder();

private:
    QByteArray m_folder;
    bool m_dropped = false;
};
