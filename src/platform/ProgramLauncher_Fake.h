#pragma once

#include "platform/ProgramLauncher.h"

#include <QList>

// Records the programs it is asked to start instead of starting them.
class FakeProgramLauncher : public ProgramLauncher
{
public:
    struct Start {
        QString program;
        QStringList arguments;
        QString workingDirectory;
        bool elevated = false;
    };

    bool start(const QString &program, const QStringList &arguments, const QString &workingDirectory,
               bool elevated, QString *error) override;

    QList<Start> starts;
    // When set, every start fails with this reason.
    QString failure;
};
