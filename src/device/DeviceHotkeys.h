#pragma once

#include <QMap>
#include <QObject>
#include <QSize>
#include <QUrl>

class ConfStore;
class DeviceManager;
class QxtGlobalShortcut;

// One system-wide hotkey per attached device of the maker, from the "GHotKey" of its product
// record in conf.xml; pressing it asks for the device's settings page. Hotkeys are added as
// devices are first seen and kept when a device goes.
class DeviceHotkeys : public QObject
{
    Q_OBJECT
public:
    // The device's hotkey text and whether it registered ("1"/"0"; "1" for a device without one).
    struct Entry {
        QString hotkey;
        QString result;
    };

    DeviceHotkeys(DeviceManager &devices, const ConfStore &conf, QObject *parent = nullptr);

    // Refreshes the device list and gives every device not seen before its hotkey.
    void bindDeviceHotkeys();
    // In DeviceID order.
    const QMap<QString, Entry> &hotkeyList() const { return m_list; }
    // Gives a known device a new hotkey; "1" when it registered, "0" when it did not or the
    // device is not known (nothing changes then).
    QString rebind(const QString &deviceId, const QString &hotkey);

    QxtGlobalShortcut *shortcut(const QString &deviceId) const { return m_shortcuts.value(deviceId); }

    static constexpr QSize kPopupSize{1000, 600};

signals:
    // A device's hotkey was pressed: show this page in a pop-up of this size.
    void popupRequested(const QUrl &address, const QSize &size);

public slots:
    void deviceHotKeyActive();

private:
    QxtGlobalShortcut *createShortcut(const QString &deviceId);
    static QString registered(QxtGlobalShortcut *shortcut, const QString &hotkey);

    DeviceManager &m_devices;
    const ConfStore &m_conf;
    QMap<QString, QxtGlobalShortcut *> m_shortcuts;
    QMap<QString, Entry> m_list;
};
