#pragma once

#include "device/DeviceEntry.h"
#include "profiles/Register.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QString>

class ConfStore;

// Looks up product information for devices the client has not seen before: a device of the
// maker whose record names a page folder that is missing, and another maker's device without a
// record or without its page folder. One Register per lookup; at most one lookup per device at a
// time, and page packages are downloaded and installed one after another (they share the
// update folder of their kind).
class ProductLookup : public QObject
{
    Q_OBJECT
public:
    explicit ProductLookup(ConfStore &conf, QObject *parent = nullptr);

    // The lookup under way for this id, if any.
    Register *lookupFor(const QString &recordId) const { return m_lookups.value(recordId); }

public slots:
    // The library-device check (at start and when a device of the maker arrives).
    void checkLibraryDevice(const DeviceEntry &entry);
    // The arrival check (another maker's device arrived; the id joins its vendor and product ids).
    void checkArrivedDevice(const QString &deviceId, const QString &interfaceName);

signals:
    // A page package was installed: the page should list the devices again (code 2, arrived).
    void devicesChanged(int code);

private:
    // The device attribute of its record: false when conf.xml does not parse; `hasRecord` tells
    // whether the device has one.
    bool readRecord(const QString &deviceId, bool *hasRecord, QString *device) const;
    void start(Register *lookup);
    void queuePage(Register *lookup);
    void startNextPage();
    void onEnded(Register *lookup);

    ConfStore &m_conf;
    QMap<QString, QPointer<Register>> m_lookups;
    QQueue<QPointer<Register>> m_pages;
    QPointer<Register> m_pageInProgress;
};
