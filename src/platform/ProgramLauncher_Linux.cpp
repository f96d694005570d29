/*
 * Starts a program detached through QProcess, either directly or, when elevated, through pkexec
 * found on the PATH, which then runs /usr/bin/env to enter the working directory before starting
 * the program.
 */
#include "platform/ProgramLauncher.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

class SystemProgramLauncher : public ProgramLauncher
{
public:
    bool start(const QString &program, const QStringList &arguments, const QString &workingDirectory,
               bool elevated, QString *error) override
    {
        QString command = program;
        QStringList commandArguments = arguments;
        if (elevated) {
            // pkexec starts its program in the target user's home folder; env puts it back into
            // the working directory without a shell between.
            command = QStandardPaths::findExecutable(QStringLiteral("pkexec"));
            if (command.isEmpty()) {
                *error = QStringLiteral("pkexec not found");
                return false;
            }
            // Example: program /opt/app/updater with arguments --from 3 and folder /opt/app
            // becomes pkexec /usr/bin/env --chdir=/opt/app /opt/app/updater --from 3.
            commandArguments = QStringList{QStringLiteral("/usr/bin/env"),
                                           QStringLiteral("--chdir=") + workingDirectory, program}
                               + arguments;
        }
        QProcess process;
        process.setProgram(command);
        process.setArguments(commandArguments);
        process.setWorkingDirectory(workingDirectory);
        qint64 pid = 0;
        // The child is not tied to this process, so it keeps running after the client ends; its
        // process id is not used.
        if (process.startDetached(&pid))
            return true;
        *error = process.errorString();
        return false;
    }
};

} // namespace

std::unique_ptr<ProgramLauncher> ProgramLauncher::createSystem()
{
    return std::make_unique<SystemProgramLauncher>();
}
