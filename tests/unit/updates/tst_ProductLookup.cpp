// The product-information lookup: which devices are asked about, the request, the record it
// writes into conf.xml and the page package it installs.
#include "SimulatedRizer.h"
#include "UpdateFixture.h"
#include "UpdateTestSuites.h"
#include "device/DeviceManager.h"
#include "profiles/ConfStore.h"
#include "profiles/ProductLookup.h"
#include "profiles/ProductRecord.h"
#include "profiles/Register.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Two records: VK870-0001, category 0 with a hotkey, and 046DC52B, category 2 with device M600.
// The device attribute is the name of the page folder under view/device that the tests create or
// leave missing.
const char kConf[] = "<?xml version=\"1.0\"?>\n<root>\n\t<client version=\"1.0.0\" />\n"
                     "\t<conf deviceId=\"VK870-0001\">\n"
                     "\t\t<productInfo name=\"产品信息\" productType=\"old\" productCategory=\"0\" productName=\"Old\" "
                     "productCN=\"VK870\" description=\"\" device=\"VK870\" GHotKey=\"Ctrl+F1\" />\n"
                     "\t</conf>\n"
                     "\t<conf deviceId=\"046DC52B\">\n"
                     "\t\t<productInfo name=\"产品信息\" productType=\"mouse\" productCategory=\"2\" productName=\"M\" "
                     "productCN=\"M600\" description=\"\" device=\"M600\" GHotKey=\"\" />\n"
                     "\t</conf>\n"
                     "</root>\n";

// A getInfo route answering `ret` (with the package URL put in) to every request.
QJsonObject productRoute(const QString &category, const QString &number, const QString &packageUrl)
{
    // productNO comes back as productCN and device in the written record. clientDevice carries the
    // URL of the page package.
    const QJsonObject ret{{QStringLiteral("productType"), QStringLiteral("keyboard")},
                          {QStringLiteral("productNO"), number},
                          {QStringLiteral("productName"), QStringLiteral("VK870 Keyboard")},
                          {QStringLiteral("productPhotos"), QString()},
                          {QStringLiteral("productCategory"), category},
                          {QStringLiteral("clientDevice"), packageUrl}};
    // Every request to getInfo gets this object as the reply, with code 0 meaning a product was
    // found.
    return QJsonObject{{QStringLiteral("/api/system/product/getInfo"),
                        QJsonObject{{QStringLiteral("reply"), QJsonObject{{QStringLiteral("code"), 0},
                                                                          {QStringLiteral("ret"), ret}}}}}};
}

// Cuts the productInfo element of the conf block with this deviceId out of the serialized text,
// from "<productInfo" through its "/>". Returns an empty string when no such block exists.
QString recordOf(const ConfStore &conf, const QString &deviceId)
{
    const QString text = conf.getConfText();
    const int at = text.indexOf(QStringLiteral("<conf deviceId=\"%1\">").arg(deviceId));
    if (at < 0)
        return QString();
    const int start = text.indexOf(QStringLiteral("<productInfo"), at);
    // The length is the end of "/>" (index + 2) minus the start, so the closing "/>" is included.
    return text.mid(start, text.indexOf(QStringLiteral("/>"), start) + 2 - start);
}

} // namespace

class ProductLookupTest : public QObject
{
    Q_OBJECT
public:
    // The simulated device is shared by every test; each fixture is built on it.
    explicit ProductLookupTest(SimulatedRizer &rizer) : m_rizer(rizer) {}

private slots:
    // Another maker's device without a record: the record is written and its page installed.
    void arrivalWritesTheRecordAndInstallsThePage()
    {
        UpdateFixture fixture(m_rizer);
        fixture.useConf(kConf);
        // servePackage serves the zipped page files and returns their URL, which the reply hands
        // back as clientDevice.
        const QString package = fixture.servePackage(QStringLiteral("k95.pkg"), {{QStringLiteral("K95/index.html"), "<p>K95</p>"}});
        QVERIFY(fixture.startServer(productRoute(QStringLiteral("2"), QStringLiteral("K95"), package)));
        ProductLookup lookup(*fixture.conf);
        QSignalSpy changed(&lookup, &ProductLookup::devicesChanged);
        // 1B1C1B2D has no conf block in kConf, so the lookup must ask the server.
        lookup.checkArrivedDevice(QStringLiteral("1B1C1B2D"), QStringLiteral("\\\\?\\HID#VID_1B1C&PID_1B2D&MI_00"));
        QVERIFY(changed.wait(10000));
        QCOMPARE(changed.at(0).at(0).toInt(), 2);
        // For an arrived device the id goes in sid and fwversion is empty, with the variables in
        // key order.
        QCOMPARE(fixture.server.requests().at(0).value("target").toString(),
                 QStringLiteral("/api/system/product/getInfo?fwversion=&noencrypt=1&sid=1B1C1B2D&version=1.0.0"));
        // The new record takes productType, productName and productCategory from the reply, and
        // productNO as both productCN and device. description and GHotKey are left empty.
        QCOMPARE(recordOf(*fixture.conf, QStringLiteral("1B1C1B2D")),
                 QString::fromUtf8("<productInfo name=\"产品信息\" productType=\"keyboard\" productCategory=\"2\" "
                                   "productName=\"VK870 Keyboard\" productCN=\"K95\" description=\"\" device=\"K95\" "
                                   "GHotKey=\"\" />"));
        // The record is written to conf.xml on disk, not only kept in memory.
        QVERIFY(fixture.dir.read(QStringLiteral("Resources/profiles/conf.xml")).contains("deviceId=\"1B1C1B2D\""));
        QCOMPARE(fixture.dir.read(QStringLiteral("view/device/K95/index.html")), QByteArray("<p>K95</p>"));
    }

    // A device of the maker whose record names a missing page folder: category "1" updates the
    // record (edition label, hotkey cleared) and the page is installed.
    void libraryDeviceUpdatesItsRecord()
    {
        UpdateFixture fixture(m_rizer);
        fixture.useConf(kConf);
        const QString package = fixture.servePackage(QStringLiteral("vk870.pkg"), {{QStringLiteral("VK870/index.html"), "<p>VK870</p>"}});
        QVERIFY(fixture.startServer(productRoute(QStringLiteral("1"), QStringLiteral("VK870"), package)));
        ProductLookup lookup(*fixture.conf);
        QSignalSpy changed(&lookup, &ProductLookup::devicesChanged);
        // The fixture's first device is VK870-0001 with firmware 1.2.0. For this route the
        // firmware version is sent and sid stays empty, the reverse of an arrival.
        lookup.checkLibraryDevice(fixture.devices->firstDevice());
        QVERIFY(changed.wait(10000));
        QCOMPARE(fixture.server.requests().at(0).value("target").toString(),
                 QStringLiteral("/api/system/product/getInfo?fwversion=1.2.0&noencrypt=1&sid=&version=1.0.0"));
        // Category 1 changes productCategory from 0 to 1, puts the edition label in description
        // and clears the Ctrl+F1 hotkey.
        QCOMPARE(recordOf(*fixture.conf, QStringLiteral("VK870-0001")),
                 QString::fromUtf8("<productInfo name=\"产品信息\" productType=\"keyboard\" productCategory=\"1\" "
                                   "productName=\"VK870 Keyboard\" productCN=\"VK870\" description=\"%1\" "
                                   "device=\"VK870\" GHotKey=\"\" />")
                     .arg(ProductRecord::editionLabel()));
        QCOMPARE(fixture.dir.read(QStringLiteral("view/device/VK870/index.html")), QByteArray("<p>VK870</p>"));
    }

    // Who is asked about at all.
    void whichDevicesAreLookedUp_data()
    {
        QTest::addColumn<bool>("libraryCheck");
        QTest::addColumn<QString>("deviceId");
        QTest::addColumn<bool>("pageFolderExists");
        QTest::addColumn<bool>("asked");
        // For another maker's device, a request goes out when there is no record or its page
        // folder is missing; an empty id never asks.
        QTest::newRow("other maker, record and page") << false << "046DC52B" << true << false;
        QTest::newRow("other maker, record without page") << false << "046DC52B" << false << true;
        QTest::newRow("other maker, no record") << false << "1B1C1B2D" << false << true;
        QTest::newRow("interface without ids") << false << "" << false << false;
        // For the maker's device, a request goes out only when a record exists but its page folder
        // is missing.
        QTest::newRow("maker's device, record and page") << true << "VK870-0001" << true << false;
        QTest::newRow("maker's device, record without page") << true << "VK870-0001" << false << true;
        QTest::newRow("maker's device without record") << true << "VK660-0001" << false << false;
    }

    void whichDevicesAreLookedUp()
    {
        QFETCH(bool, libraryCheck);
        QFETCH(QString, deviceId);
        QFETCH(bool, pageFolderExists);
        QFETCH(bool, asked);
        UpdateFixture fixture(m_rizer);
        fixture.useConf(kConf);
        // Code 1 means nothing found, so no record is written and no package is fetched.
        QVERIFY(fixture.startServer(QJsonObject{{QStringLiteral("/api/system/product/getInfo"),
                                                 QJsonObject{{QStringLiteral("reply"), QJsonObject{{"code", 1}}}}}}));
        // Both page folders named by kConf's records are created, so "record and page" holds for
        // either device.
        if (pageFolderExists) {
            fixture.dir.write(QStringLiteral("view/device/M600/index.html"), "x");
            fixture.dir.write(QStringLiteral("view/device/VK870/index.html"), "x");
        }
        ProductLookup lookup(*fixture.conf);
        if (libraryCheck) {
            DeviceEntry entry;
            entry.DeviceID = deviceId;
            lookup.checkLibraryDevice(entry);
        } else {
            lookup.checkArrivedDevice(deviceId, QStringLiteral("interface"));
        }
        // When no request is expected, 300 ms pass first so a late request would be seen.
        // QTRY_COMPARE then confirms the count is still 0.
        QTest::qWait(asked ? 0 : 300);
        QTRY_COMPARE(fixture.server.requests().size(), asked ? 1 : 0);
    }

    // The record a reply writes, for the two ways a lookup starts and the two kinds of category.
    void recordsWritten_data()
    {
        QTest::addColumn<QString>("deviceId");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("record"); // empty: conf.xml unchanged in content
        // 046DC52B already has a conf block, so a category 2 reply leaves the text unchanged.
        QTest::newRow("other category, device already has a conf element") << "046DC52B" << "2" << "";
        // For category 1, even another maker's device gets a new record with the edition label as
        // description.
        QTest::newRow("category 1, other maker without record")
            << "1B1C1B2D" << "1"
            << QString::fromUtf8("<productInfo name=\"产品信息\" productType=\"keyboard\" productCategory=\"1\" "
                                 "productName=\"VK870 Keyboard\" productCN=\"P1\" description=\"%1\" device=\"P1\" "
                                 "GHotKey=\"\" />")
                   .arg(ProductRecord::editionLabel());
    }

    void recordsWritten()
    {
        QFETCH(QString, deviceId);
        QFETCH(QString, category);
        QFETCH(QString, record);
        UpdateFixture fixture(m_rizer);
        fixture.useConf(kConf);
        const QString before = fixture.conf->getConfText();
        // The P1 page folder already exists, so the package URL in the reply is never fetched.
        fixture.dir.write(QStringLiteral("view/device/P1/index.html"), "x"); // no download
        QVERIFY(fixture.startServer(productRoute(category, QStringLiteral("P1"), QStringLiteral("${base}/files/none.pkg"))));
        ProductLookup lookup(*fixture.conf);
        lookup.checkArrivedDevice(deviceId, QStringLiteral("interface"));
        QTRY_COMPARE(fixture.server.requests().size(), 1);
        // lookupFor returns null once no lookup is pending for the id, so the reply has been
        // handled.
        QTRY_VERIFY(!lookup.lookupFor(deviceId));
        if (record.isEmpty())
            QCOMPARE(fixture.conf->getConfText().remove(QLatin1Char('\r')), before);
        else
            QCOMPARE(recordOf(*fixture.conf, deviceId), record);
        // The page folder exists: nothing was downloaded.
        QCOMPARE(fixture.server.requests().size(), 1);
    }

    // A product number that is not a plain folder name is not written anywhere.
    void unsafeProductNumberIsRefused()
    {
        UpdateFixture fixture(m_rizer);
        fixture.useConf(kConf);
        const QString before = fixture.conf->getConfText();
        // The product number contains "../", which would reach out of view/device as a folder
        // name.
        QVERIFY(fixture.startServer(productRoute(QStringLiteral("2"), QStringLiteral("../../evil"),
                                                 QStringLiteral("${base}/files/evil.pkg"))));
        ProductLookup lookup(*fixture.conf);
        lookup.checkArrivedDevice(QStringLiteral("1B1C1B2D"), QStringLiteral("interface"));
        QTRY_VERIFY(!lookup.lookupFor(QStringLiteral("1B1C1B2D")));
        // No record is written for the refused number, and the request count shows the package was
        // never fetched.
        QCOMPARE(fixture.conf->getConfText(), before);
        QCOMPARE(fixture.server.requests().size(), 1);
    }

    // A device with several interfaces arrives several times: one lookup.
    void oneLookupPerDeviceAtATime()
    {
        UpdateFixture fixture(m_rizer);
        fixture.useConf(kConf);
        // stallMs holds the reply for 300 ms, so the second interface arrives while the first
        // lookup is still pending.
        QVERIFY(fixture.startServer(QJsonObject{{QStringLiteral("/api/system/product/getInfo"),
                                                 QJsonObject{{QStringLiteral("reply"), QJsonObject{{"code", 1}}},
                                                             {QStringLiteral("faults"), QJsonObject{{"stallMs", 300}}}}}}));
        ProductLookup lookup(*fixture.conf);
        lookup.checkArrivedDevice(QStringLiteral("1B1C1B2D"), QStringLiteral("mi_00"));
        lookup.checkArrivedDevice(QStringLiteral("1B1C1B2D"), QStringLiteral("mi_01"));
        QTRY_VERIFY(!lookup.lookupFor(QStringLiteral("1B1C1B2D")));
        // The second arrival joined the pending lookup instead of sending its own request.
        QCOMPARE(fixture.server.requests().size(), 1);
    }

    // missing.pkg is not served, so the package download fails after the record is written.
    void failedPageDownloadLeavesTheFolderMissing()
    {
        UpdateFixture fixture(m_rizer);
        fixture.useConf(kConf);
        QVERIFY(fixture.startServer(productRoute(QStringLiteral("2"), QStringLiteral("K95"), QStringLiteral("${base}/files/missing.pkg"))));
        ProductLookup lookup(*fixture.conf);
        QSignalSpy changed(&lookup, &ProductLookup::devicesChanged);
        lookup.checkArrivedDevice(QStringLiteral("1B1C1B2D"), QStringLiteral("interface"));
        // The failure is seen through the log, since no signal reports it.
        QTRY_VERIFY(fixture.log.contains(QStringLiteral("on_htmlPackageDownLoadFailed")));
        QVERIFY(!QFileInfo::exists(fixture.dir.filePath(QStringLiteral("view/device/K95"))));
        // devicesChanged is emitted only after a page is installed, so a failed download emits
        // nothing.
        QCOMPARE(changed.size(), 0);
        // The record is there; the next arrival asks again because the folder is missing.
        QTRY_VERIFY(!lookup.lookupFor(QStringLiteral("1B1C1B2D")));
        lookup.checkArrivedDevice(QStringLiteral("1B1C1B2D"), QStringLiteral("interface"));
        // Two requests per arrival: getInfo, then the package. The second arrival repeats both
        // because the page folder is still missing.
        QTRY_COMPARE(fixture.server.requests().size(), 4); // again the record, again the package
    }

private:
    SimulatedRizer &m_rizer;
};

// Runs this suite against the shared simulated device and returns the QTest::qExec result.
int runProductLookupTests(int argc, char **argv, SimulatedRizer &rizer)
{
    ProductLookupTest test(rizer);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ProductLookup.moc"
