#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// Starts another program detached from this one, optionally with administrator rights (the
// system asks the user for them). Used to hand over to the updater after the client has ended.
class ProgramLauncher
{
public:
    virtual ~ProgramLauncher() = default;

    // False with a reason when the program could not be started.
    virtual bool start(const QString &program, const QStringList &arguments, const QString &workingDirectory,
                       bool elevated, QString *error) = 0;

    // The desktop's own mechanism: a plain start, or pkexec for an elevated one.
    static std::unique_ptr<ProgramLauncher> createSystem();
};
