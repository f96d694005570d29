#pragma once

#include <QObject>

#include "common/CommandArgs.h"

// "downloadFile": a file from an address into a folder below the application directory, answered
// with its local path. A file already there is answered at once; the pending downloads belong to
// this object and stop with it.
class FileDownloadCommand : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    void downloadFile(const CommandArgs &args, const CallbackPtr &callback);
};
