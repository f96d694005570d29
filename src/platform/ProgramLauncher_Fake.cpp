/*
 * Every call is recorded before the outcome is decided, so failed starts also appear in starts;
 * *error is written only when failure is non-empty.
 */
#include "platform/ProgramLauncher_Fake.h"

bool FakeProgramLauncher::start(const QString &program, const QStringList &arguments,
                                const QString &workingDirectory, bool elevated, QString *error)
{
    starts.append({program, arguments, workingDirectory, elevated});
    if (failure.isEmpty())
        return true;
    *error = failure;
    return false;
}
