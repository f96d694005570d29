/*
 * Writes log lines to a file that is opened on the first message that passes the threshold, and
 * then stays open. One process-wide state behind a mutex holds the threshold, the path and the
 * open file, so lines written from several threads never interleave. Changing the path closes the
 * file, and the next write reopens it under the new name.
 */
#include "common/Log.h"

#include <QDateTime>
#include <QFile>

#include <mutex>

namespace {

struct LogState {
    std::mutex mutex;
    Log::Severity minimum = Log::Severity::Info;
    QString path = QStringLiteral("app.log");
    QFile file;
};

LogState &state()
{
    // Created on the first call, and C++ makes that first-time initialisation thread-safe.
    static LogState s;
    return s;
}

const char *severityName(Log::Severity severity)
{
    switch (severity) {
    case Log::Severity::Verbose: return "VERBOSE";
    case Log::Severity::Info: return "INFO";
    case Log::Severity::Warning: return "WARNING";
    case Log::Severity::Error: return "ERROR";
    // write returns before a Disable line is ever printed, so Disable and any value outside the
    // enum fall through to "FATAL".
    case Log::Severity::Disable: break;
    }
    return "FATAL";
}

} // namespace

namespace Log {

void setMinimumSeverity(Severity severity)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().minimum = severity;
}

Severity minimumSeverity()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().minimum;
}

Severity severityFromText(const QString &text)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("verbose"))
        return Severity::Verbose;
    if (t == QLatin1String("warning"))
        return Severity::Warning;
    if (t == QLatin1String("error"))
        return Severity::Error;
    if (t == QLatin1String("disable"))
        return Severity::Disable;
    return Severity::Info;
}

void setFilePath(const QString &path)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().file.close();
    state().path = path;
}

void write(Severity severity, const char *source, int line, const QString &text)
{
    LogState &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The comparison follows the enum's numbers. With minimum Warning (1), Info (0) and Verbose
    // (-1) are dropped and Error (2) is written.
    if (s.minimum == Severity::Disable || severity < s.minimum)
        return;
    if (!s.file.isOpen()) {
        s.file.setFileName(s.path);
        // When the file cannot be opened, the message is dropped without notice, and the next
        // write tries again.
        if (!s.file.open(QIODevice::WriteOnly | QIODevice::Append))
            return;
    }
    const QDateTime now = QDateTime::currentDateTime();
    const QString stamp = now.toString(QStringLiteral("MMdd/HHmmss.zzz"));
    const QString entry = QStringLiteral("[%1:%2:%3(%4)] %5\n")
                              .arg(stamp, QLatin1String(severityName(severity)),
                                   QLatin1String(source), QString::number(line), text);
    // Flushed after each line, so the file holds every message up to the last one written.
    s.file.write(entry.toUtf8());
    s.file.flush();
}

} // namespace Log
