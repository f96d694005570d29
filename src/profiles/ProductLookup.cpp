/*
 * Decides for each arriving or library device whether a product lookup is needed, by reading the
 * device's record from the held conf text, and starts one Register per device id. A Register
 * reports back through signals. pageDownloadWanted queues it so that page downloads run one at a
 * time. pageInstalled becomes devicesChanged(2). ended removes the Register from the map, deletes
 * it later and lets the next queued download start.
 */
#include "profiles/ProductLookup.h"

#include "common/LogCategories.h"
#include "profiles/ConfStore.h"
#include "profiles/ProductRecord.h"
#include "profiles/Register.h"

#include <QDir>

ProductLookup::ProductLookup(ConfStore &conf, QObject *parent) : QObject(parent), m_conf(conf) {}

bool ProductLookup::readRecord(const QString &deviceId, bool *hasRecord, QString *device) const
{
    pugi::xml_document document;
    const QByteArray text = m_conf.getConfText().toUtf8();
    // A conf text that does not parse gives false, and neither check starts a lookup.
    if (!document.load_string(text.constData(), pugi::parse_default))
        return false;
    *hasRecord = ProductRecord::pageName(document, deviceId, device);
    return true;
}

void ProductLookup::checkArrivedDevice(const QString &deviceId, const QString &interfaceName)
{
    // An interface without vendor and product ids (a USB stick, say) has nothing to look up.
    if (deviceId.isEmpty())
        return;
    bool hasRecord = false;
    QString device;
    if (!readRecord(deviceId, &hasRecord, &device))
        return;
    // A device with a record is looked up only when its page folder is missing. A device without a
    // record is always looked up.
    if (hasRecord) {
        const QString folder = ProductRecord::pageFolder(device);
        if (QDir(folder).exists())
            return;
        qCDebug(lcProfiles).noquote() << "23===========" << folder;
    }
    qCDebug(lcProfiles).noquote() << "product lookup for" << deviceId << "from" << interfaceName;
    start(new Register(m_conf, deviceId, this));
}

void ProductLookup::checkLibraryDevice(const DeviceEntry &entry)
{
    bool hasRecord = false;
    QString device;
    // Unlike an arrival, a library device without a record is not looked up.
    if (entry.DeviceID.isEmpty() || !readRecord(entry.DeviceID, &hasRecord, &device) || !hasRecord)
        return;
    const QString folder = ProductRecord::pageFolder(device);
    qCDebug(lcProfiles).noquote() << "devcePath=============" << folder;
    if (QDir(folder).exists())
        return;
    start(new Register(m_conf, entry, this));
}

void ProductLookup::start(Register *lookup)
{
    // One lookup per device at a time: a device with several interfaces arrives several times.
    if (m_lookups.value(lookup->recordId())) {
        // The rejected Register has not been connected or sent yet.
        delete lookup;
        return;
    }
    m_lookups.insert(lookup->recordId(), lookup);
    // Connected before send, so signals emitted during send already reach this object.
    connect(lookup, &Register::pageDownloadWanted, this, &ProductLookup::queuePage);
    connect(lookup, &Register::pageInstalled, this, [this] { emit devicesChanged(2); });
    connect(lookup, &Register::ended, this, &ProductLookup::onEnded);
    lookup->send();
}

void ProductLookup::queuePage(Register *lookup)
{
    m_pages.enqueue(lookup);
    startNextPage();
}

void ProductLookup::startNextPage()
{
    // A Register deleted while it waited in the queue dequeues as null. The loop then goes on to
    // the next entry.
    while (!m_pageInProgress && !m_pages.isEmpty()) {
        m_pageInProgress = m_pages.dequeue();
        if (m_pageInProgress)
            m_pageInProgress->startPageDownload();
    }
}

void ProductLookup::onEnded(Register *lookup)
{
    // Compared by pointer so that a different Register stored under the same id is not removed.
    if (m_lookups.value(lookup->recordId()) == lookup)
        m_lookups.remove(lookup->recordId());
    // Deleted later because this slot runs inside the Register's own ended emission.
    lookup->deleteLater();
    // Only the Register whose download is in progress frees the slot for the next page.
    if (m_pageInProgress == lookup) {
        m_pageInProgress = nullptr;
        startNextPage();
    }
}
