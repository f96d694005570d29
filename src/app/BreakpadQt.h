#pragma once

#include <QString>

// The process's crash handler as the application sees it: one per process, dumps into the
// folder given at installation, then starts the crash reporter with the dump's path.
class BreakpadQt
{
public:
    static constexpr int kReporterBufferSize = 1024;

    static BreakpadQt *instance();

    // Installs the handler unless one is installed already, then names "CrashReporter" as
    // the reporter.
    void installHandler(const QString &dumpFolder);
    // A name without a folder lies beside the executable; an absolute path is used unchanged.
    // A path too long for the reporter buffer is refused and the reporter stays as it was.
    void setReporter(const QString &name);

    bool isHandlerInstalled() const { return m_handlerInstalled; }
    QString reporter() const;

private:
    BreakpadQt() = default;
    static void onDumpWritten(const char *dumpPath, bool written);

    bool m_handlerInstalled = false;
    // In the file-name encoding; read by the crash path, so never reallocated.
    char m_reporter[kReporterBufferSize] = {};
};
