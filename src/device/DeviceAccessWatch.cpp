/*
 * Reports device-access problems to the log and to the page, deduplicating by exact problem text.
 */
#include "device/DeviceAccessWatch.h"

#include "common/Log.h"

DeviceAccessWatch::DeviceAccessWatch(Probe makerDevices, QObject *parent)
    : QObject(parent), m_probe(std::move(makerDevices))
{
}

void DeviceAccessWatch::tellPage(const QString &problem)
{
    emit browserMessage(QStringLiteral("deviceAccess,") + problem);
}

void DeviceAccessWatch::checkMakerDevices()
{
    for (const QString &problem : m_probe()) {
        // m_reported is never cleared, so a text seen once is not reported again for the life of
        // the object.
        if (!m_reported.contains(problem)) {
            m_reported.insert(problem);
            VLOG("window", QStringLiteral("Application Error: %1").arg(problem));
            tellPage(problem);
        }
    }
}
