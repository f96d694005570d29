/*
 * A producer calls add() for each file and then calls finish() once. A single worker thread,
 * started in the constructor, takes the jobs in order from a mutex-guarded queue and writes them.
 * finish() marks the queue closed and joins the thread before it reads the error.
 */
#include "package/StagedFileWriter.h"

#include <QDir>
#include <QFile>

StagedFileWriter::StagedFileWriter(const QString &folder)
    : m_folder(folder)
    , m_thread(&StagedFileWriter::run, this)
{
}

StagedFileWriter::~StagedFileWriter()
{
    QString ignored;
    // A second call only finds the thread no longer joinable and returns the same error, so an
    // explicit finish() before destruction changes nothing here.
    finish(&ignored);
}

void StagedFileWriter::add(const QString &name, const QByteArray &data)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.push_back(Job{name, data});
    }
    m_wake.notify_one();
}

bool StagedFileWriter::finish(QString *errorLine)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
    *errorLine = m_error;
    return m_error.isEmpty();
}

void StagedFileWriter::run()
{
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_closed || !m_jobs.empty(); });
            // This is reached only once the queue is closed: jobs queued before finish() are still
            // taken first, so every added file is handled before the thread ends.
            if (m_jobs.empty())
                return;
            job = m_jobs.front();
            m_jobs.pop_front();
        }
        // After a failure the rest is drained unwritten: the staging folder is thrown away.
        if (m_error.isEmpty())
            write(job);
    }
}

bool StagedFileWriter::write(const Job &job)
{
    const QString target = m_folder + QLatin1Char('/') + job.name;
    const int lastSlash = job.name.lastIndexOf(QLatin1Char('/'));
    // Example: "doc/img/a.png" creates doc/img below the staging folder; a name with no slash, or
    // only one at its start, creates no folder.
    if (lastSlash > 0)
        QDir(m_folder).mkpath(job.name.left(lastSlash));
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_error = QStringLiteral("Update Error: cant open file '%1' for writing").arg(target);
        return false;
    }
    if (out.write(job.data) < job.data.size()) {
        m_error = QStringLiteral("Update Error: cant write file '%1'").arg(target);
        return false;
    }
    return true;
}
