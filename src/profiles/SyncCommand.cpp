/*
 * Runs one synchronizeConf per command for the device listed last and forwards its filesReplaced
 * signal; a newer command replaces the running one.
 */
#include "profiles/SyncCommand.h"

#include "device/DeviceListBuffer.h"
#include "device/devices_handler.h"
#include "profiles/ConfStore.h"
#include "profiles/synchronizeConf.h"

SyncCommand::SyncCommand(ConfStore &conf, devices_handler &devices, QObject *parent)
    : QObject(parent), m_conf(conf), m_devices(devices)
{
}

SyncCommand::~SyncCommand() = default;

void SyncCommand::synchronizeConf(const CommandArgs &args, const CallbackPtr &callback)
{
    // Without filePathLists the command returns without answering the callback.
    if (!Args::has(args, "filePathLists"))
        return;
    // The server keeps one copy per device: the one the library lists last.
    const QVector<DeviceListItem> devices = DeviceListBuffer::parse(m_devices.queryDevices());
    // An empty device list gives a default-constructed item.
    const DeviceListItem device = devices.isEmpty() ? DeviceListItem() : devices.last();
    const QStringList files = Args::text(args, "filePathLists").split(QLatin1Char('|'));

    // The old synchronisation is destroyed before the new one is made, and its workers and
    // download thread go with it.
    m_running.reset();
    m_running = std::make_unique<::synchronizeConf>(m_conf, files, device.DeviceID, device.SN, callback);
    connect(m_running.get(), &::synchronizeConf::filesReplaced, this, &SyncCommand::filesReplaced);
    m_running->checkSynchronize(m_conf.getConfValue(QStringLiteral("synchronize")));
}
