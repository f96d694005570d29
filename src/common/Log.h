#pragma once

#include <QString>

// The program's log file "app.log" in the working directory. One line per message:
// [MMDD/HHMMSS.mmm:INFO:source(line)] text
// Lines are written only while the minimum severity admits them (--log-severity).
namespace Log {

enum class Severity { Verbose = -1, Info = 0, Warning = 1, Error = 2, Disable = 99 };

void setMinimumSeverity(Severity severity);
Severity minimumSeverity();
// "verbose", "info", "warning", "error", "disable"; anything else keeps the default (info).
Severity severityFromText(const QString &text);

// Default "app.log" relative to the working directory; tests may redirect it.
void setFilePath(const QString &path);

void write(Severity severity, const char *source, int line, const QString &text);

} // namespace Log

// VLOG("application", "Application Info: ...") writes an information line tagged with the source.
#define VLOG(source, text) ::Log::write(::Log::Severity::Info, source, __LINE__, text)
