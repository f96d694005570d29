/*
 * Wraps the process's crash handler: installHandler installs it at most once and resets the
 * reporter to the default program, setReporter turns a reporter name into a path stored as bytes
 * in the fixed m_reporter buffer, and onDumpWritten, which the crash handler calls after a dump,
 * starts that reporter with the dump's path. A failure to start it is reported on standard error
 * through a stack buffer and write.
 */
#include "app/BreakpadQt.h"

#include "common/AppDirectory.h"
#include "common/Log.h"
#include "common/LogCategories.h"
#include "platform/CrashHandler.h"
#include "platform/crash/FixedText.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace {
constexpr char kSource[] = "application";
constexpr char kDefaultReporter[] = "CrashReporter";
} // namespace

BreakpadQt *BreakpadQt::instance()
{
    // Trivially destructible: the crash path may still read it while the process exits.
    static BreakpadQt breakpad;
    return &breakpad;
}

void BreakpadQt::installHandler(const QString &dumpFolder)
{
    if (!m_handlerInstalled) {
        m_handlerInstalled = CrashHandler::install(dumpFolder, &BreakpadQt::onDumpWritten);
        if (!m_handlerInstalled)
            Log::write(Log::Severity::Warning, kSource, __LINE__,
                       QStringLiteral("Application Error: crash handler not installed for %1").arg(dumpFolder));
    }
    // Runs on every call, whether or not the handler was installed just now, so a reporter set
    // earlier goes back to the default.
    setReporter(QString::fromLatin1(kDefaultReporter));
}

void BreakpadQt::setReporter(const QString &name)
{
    const QString path = QDir::isAbsolutePath(name) ? name : QDir::cleanPath(AppDirectory::programFilePath(name));
    qCDebug(lcApp, "BreakpadQt: setReporter: %s -> %s", qUtf8Printable(name), qUtf8Printable(path));
    const QByteArray encoded = QFile::encodeName(path);
    // The copy needs room for the terminating zero: a 1023-byte path fits, a 1024-byte one is
    // refused and the old reporter stays.
    if (encoded.size() >= kReporterBufferSize) {
        Log::write(Log::Severity::Warning, kSource, __LINE__,
                   QStringLiteral("Application Error: crash reporter path too long: %1").arg(path));
        return;
    }
    qstrncpy(m_reporter, encoded.constData(), kReporterBufferSize);
}

QString BreakpadQt::reporter() const
{
    return QFile::decodeName(m_reporter);
}

void BreakpadQt::onDumpWritten(const char *dumpPath, bool)
{
    const int error = CrashHandler::startDetached(instance()->m_reporter, dumpPath);
    if (error == 0)
        return;
    char buffer[64];
    FixedText message(buffer, sizeof buffer);
    message.append("CreateProcess failed (").appendDecimal(uint64_t(error)).append(").\n");
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message.text(), message.size());
}
