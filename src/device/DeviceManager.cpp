/*
 * Owns the library binding, the system notifier and a change handler, and turns what they report
 * into signals. Library events and data reports are queued onto this object's thread. Each event
 * that is acted on rebuilds the registry, compares the old and new device maps, and reports the
 * one entry that came or went. Notifier changes go straight to the change handler, and its signals
 * are forwarded unchanged. start() must run once after construction to do the first refresh and
 * switch notifications on.
 */
#include "device/DeviceManager.h"

#include "common/LogCategories.h"
#include "device/DeviceChangeHandler.h"
#include "device/DeviceListBuffer.h"
#include "device/devices_handler.h"
#include "platform/DeviceNotifier.h"

DeviceManager::DeviceManager(QObject *parent)
    : DeviceManager(new devices_handler(), DeviceNotifier::createSystem(), parent)
{
}

DeviceManager::DeviceManager(devices_handler *handler, DeviceNotifier *notifier, QObject *parent)
    : QObject(parent), m_handler(handler), m_notifier(notifier),
      m_changeHandler(new DeviceChangeHandler(m_registry, this))
{
    // Registered so that signals carrying a DeviceEntry can cross threads through queued
    // connections.
    qRegisterMetaType<DeviceEntry>();
    m_handler->setParent(this);
    m_notifier->setParent(this);
    // Queued, so onLibraryEvent and onLibraryData run on this object's thread and never touch
    // m_registry while refresh() is running.
    connect(m_handler, &devices_handler::libraryEvent, this, &DeviceManager::onLibraryEvent, Qt::QueuedConnection);
    connect(m_handler, &devices_handler::libraryData, this, &DeviceManager::onLibraryData, Qt::QueuedConnection);
    // The change handler works on the same m_registry it was handed at construction.
    connect(m_notifier, &DeviceNotifier::deviceChange, m_changeHandler, &DeviceChangeHandler::handle);
    connect(m_changeHandler, &DeviceChangeHandler::devicesChanged, this, &DeviceManager::devicesChanged);
    connect(m_changeHandler, &DeviceChangeHandler::productLookupRequested, this,
            &DeviceManager::productLookupRequested);
    connect(m_changeHandler, &DeviceChangeHandler::inputRescanRequested, this, &DeviceManager::inputRescanRequested);
}

void DeviceManager::start()
{
    // Refreshing first fills the registry and hands the vendor ids to the binding before any
    // lookup is requested.
    refresh();
    for (const DeviceEntry &entry : m_registry.devices())
        emit libraryDeviceLookupRequested(entry);
    // If the notifier fails to start, only a log line results; changes then arrive only through
    // library events.
    if (!m_notifier->start())
        qCDebug(lcDevice) << "device notifications=========" << "not available";
}

void DeviceManager::refresh()
{
    m_registry.refresh(DeviceListBuffer::parse(m_handler->queryDevices()));
    // vendorIds() only grows, so the binding always gets every SID seen since start.
    m_handler->setVendorIds(m_registry.vendorIds());
}

void DeviceManager::onLibraryEvent(quint32 event)
{
    // Only one event in five is acted on: the 1st, 6th and 11th are handled, and the events in
    // between return here.
    if (!m_eventCounter.step())
        return;
    const QMap<QString, DeviceEntry> before = m_registry.devices();
    refresh();
    const DeviceEntry changed = DeviceRegistry::changeBetween(before, m_registry.devices());
    // An empty DeviceID means no entry came or went since the last refresh, so nothing is emitted.
    if (changed.DeviceID.isEmpty())
        return;
    // Only the low 16 bits are used: an event of 0x00020001 gives code 1.
    const int code = static_cast<int>(event & 0xFFFF);
    emit devicesChanged(code);
    // The lookup is requested only when this DeviceID has appeared in at most one refresh, so a
    // device present in earlier refreshes is not looked up again.
    if (code == 1 && m_registry.sightings(changed.DeviceID) <= 1)
        emit libraryDeviceLookupRequested(changed);
}

void DeviceManager::onLibraryData(const QByteArray &report)
{
    // Each byte becomes two lower-case digits: bytes 01 AB give "01ab".
    emit deviceData(QString::fromLatin1(report.toHex()));
}
