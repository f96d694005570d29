/*
 * Records that start was called and re-emits hand-fed notifications unchanged.
 */
#include "platform/DeviceNotifier_Fake.h"

bool FakeDeviceNotifier::start()
{
    m_started = true;
    return true;
}

void FakeDeviceNotifier::announce(int event, int deviceType, const QString &interfaceName)
{
    emit deviceChange(event, deviceType, interfaceName);
}
