#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

#include "common/CommandArgs.h"

class ConfStore;
class devices_handler;
class synchronizeConf;

// "synchronizeConf": keeps the page's files ("filePathLists", joined by "|") in step with the
// vendor server's copy for the device listed last. One synchronisation at a time: a new command
// drops the one still running, with its requests and download.
class SyncCommand : public QObject
{
    Q_OBJECT
public:
    SyncCommand(ConfStore &conf, devices_handler &devices, QObject *parent = nullptr);
    ~SyncCommand() override;

    void synchronizeConf(const CommandArgs &args, const CallbackPtr &callback);

signals:
    // A download replaced these files (full paths).
    void filesReplaced(const QStringList &paths);

private:
    ConfStore &m_conf;
    devices_handler &m_devices;
    std::unique_ptr<::synchronizeConf> m_running;
};
