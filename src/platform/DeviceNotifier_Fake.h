#pragma once

#include "platform/DeviceNotifier.h"

// A notification source that tests drive by hand.
class FakeDeviceNotifier : public DeviceNotifier
{
    Q_OBJECT
public:
    using DeviceNotifier::DeviceNotifier;

    bool start() override;
    bool started() const { return m_started; }

    // Delivers one notification as the system would.
    void announce(int event, int deviceType, const QString &interfaceName);

private:
    bool m_started = false;
};
