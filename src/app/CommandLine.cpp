/*
 * Reads the program's own switches from argv into a CommandLine and ignores any argument it does
 * not know.
 */
#include "app/CommandLine.h"

namespace {

// "--name=value" or "-name=value"; false when the argument is another switch.
bool valueOf(const QString &argument, const char *name, QString *value)
{
    QString body = argument;
    // Any number of leading dashes is dropped, so "url=x", "-url=x" and "--url=x" all give "x".
    while (body.startsWith(QLatin1Char('-')))
        body.remove(0, 1);
    const QString prefix = QLatin1String(name) + QLatin1Char('=');
    // The prefix includes the equals sign, so "--urlx=1" does not count as url and a bare "--url"
    // sets nothing.
    if (!body.startsWith(prefix))
        return false;
    *value = body.mid(prefix.size());
    return true;
}

} // namespace

CommandLine CommandLine::parse(int argc, char **argv)
{
    CommandLine line;
    // Starts at 1 to skip the program name; a repeated switch overwrites the value of the earlier
    // one.
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        QString value;
        if (valueOf(argument, "url", &value))
            line.url = value;
        else if (valueOf(argument, "log-severity", &value))
            line.logSeverity = value;
        else if (valueOf(argument, "api-server", &value))
            line.apiServer = value;
        else if (argument == QLatin1String("--mouse-cursor-change-disabled"))
            line.mouseCursorChangeDisabled = true;
    }
    return line;
}
