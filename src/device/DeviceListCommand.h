#pragma once

#include "common/CommandArgs.h"

#include <QObject>

class devices_handler;

// "getDevicesList": the attached devices of the maker that have a product record in conf.xml
// and a page folder under view/device/, as a compact JSON array.
class DeviceListCommand : public QObject
{
    Q_OBJECT
public:
    explicit DeviceListCommand(devices_handler &handler, QObject *parent = nullptr);

    void getDevicesList(const CommandArgs &args, const CallbackPtr &callback);

signals:
    // "checkDevice,<page folder>" for every listed device.
    void browserMessage(const QString &text);
    // Whether a listed device is a keyboard / a mouse of the maker: the window clears its
    // capture flag for each kind that is true, then hands both flags to input capture.
    void captureFlagsCleared(bool keyboard, bool mouse);

private:
    devices_handler &m_handler;
};
