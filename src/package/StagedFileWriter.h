#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// Writes files below a staging folder on a thread of its own, so that writing one file overlaps
// with producing the next. The first failure stops all later writes and is kept as its log line.
class StagedFileWriter
{
public:
    explicit StagedFileWriter(const QString &folder);
    ~StagedFileWriter();

    StagedFileWriter(const StagedFileWriter &) = delete;
    StagedFileWriter &operator=(const StagedFileWriter &) = delete;

    // `data` must stay valid until finish() returns. Folders in `name` are created as needed.
    void add(const QString &name, const QByteArray &data);
    // Waits until every file added is written; false with the failure's log line.
    bool finish(QString *errorLine);

private:
    struct Job {
        QString name;
        QByteArray data;
    };
    void run();
    bool write(const Job &job);

    QString m_folder;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_closed = false;
    QString m_error;
    std::thread m_thread;
};
