/*
 * Scoped helpers that make writing conf.xml fail: FileSizeLimit lowers the soft file-size limit,
 * and ReadOnlyFolder removes write permission and, under root, drops the effective user; each
 * destructor puts back what its constructor changed.
 */
#include "WriteFailures.h"

#include <QFile>
#include <QtGlobal>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    getrlimit(RLIMIT_FSIZE, &m_saved);
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
    // process.
    m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_saved;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &m_saved);
    std::signal(SIGXFSZ, m_savedHandler);
}

ReadOnlyFolder::ReadOnlyFolder(const QString &appDir, const QString &folder) : m_folder(QFile::encodeName(folder))
{
    chmod(QFile::encodeName(appDir).constData(), 0755);
    chmod(m_folder.constData(), 0555);
    if (geteuid() == 0)
        m_dropped = seteuid(65534) == 0;
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    if (m_dropped && seteuid(0) != 0)
        qFatal("could not return to the original user");
    chmod(m_folder.constData(), 0755);
}
