// The real program killed (SIGKILL) at random moments while it writes: during a burst of "setConf",
// "modifyProfile" and "savexml" requests, and while an HTML update package is unpacked and
// installed. After every kill each file holds either its old or a new content, whole, and reads
// back; the next start works. The random moments come from VELMORA_CRASH_SEED when it is set
// (the seed of every run is printed, so that a failing run can be repeated).
#include "E2eApp.h"
#include "TestSuites.h"
#include "UpdateDialogOnScreen.h"
#include "UpdatePackages.h"
#include "VendorServerProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

const char kConfPath[] = "Resources/profiles/conf.xml";
const char kProfilePath[] = "view/device/M1/xml/profile.xml";
const char kPageFolder[] = "view/device/M600";
constexpr int kPageFiles = 40;

// Both files as the program writes them, so that any version differs from this one only in the
// value the burst changes.
QByteArray confWith(const QString &closeFunc)
{
    return "<?xml version=\"1.0\"?>\r\n<root>\r\n\t<client version=\"1.0.0\" closeFunc=\"" + closeFunc.toUtf8()
           + "\" />\r\n</root>\r\n";
}

QByteArray profileWith(const QString &label)
{
    return "<?xml version=\"1.0\"?>\r\n<profile>\r\n\t<title n=\"" + label.toUtf8() + "\">Main</title>\r\n</profile>\r\n";
}

// The value a file holds when it is one of the versions `make` produces, else empty.
QString versionOf(const QByteArray &bytes, QByteArray (*make)(const QString &))
{
    static const QRegularExpression value(QStringLiteral("(?:closeFunc|n)=\"(start|v\\d+)\""));
    const QString found = value.match(QString::fromUtf8(bytes)).captured(1);
    return !found.isEmpty() && make(found) == bytes ? found : QString();
}

bool readsAsXml(const QByteArray &bytes)
{
    QXmlStreamReader reader(bytes);
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

QByteArray pageFile(int index, const char *edition)
{
    // Large enough that unpacking and installing take a while; repetitive, so that the package is small.
    return QByteArray(edition).repeated(200000) + QByteArray::number(index);
}

quint32 seed()
{
    const QByteArray given = qgetenv("VELMORA_CRASH_SEED");
    const quint32 value = given.isEmpty() ? QRandomGenerator::global()->generate() : given.toUInt();
    qInfo("crash-safety seed: %u (VELMORA_CRASH_SEED=%u repeats this run)", value, value);
    return value;
}

} // namespace

class CrashSafetyE2eTest : public QObject
{
    Q_OBJECT

private slots:
    void killedWhileWritingSettingsAndProfiles()
    {
        QRandomGenerator random(seed());
        E2eApp app;
        app.useTestPage();
        app.writeFile(kConfPath, confWith(QStringLiteral("start")));
        app.writeFile(kProfilePath, profileWith(QStringLiteral("start")));
        // Each request names its own value, so that a file shows how far the burst had come.
        const QString burst = QStringLiteral(
            "(() => { let i = 0; const none = () => {};"
            "  const send = request => cefQuery({request: JSON.stringify(request), onSuccess: none, onFailure: none});"
            "  const step = () => { for (let k = 0; k < 5; ++k, ++i) {"
            "    send({funcname: 'setConf', confKey: 'closeFunc', confValue: 'v' + i});"
            "    send({funcname: 'modifyProfile', filePath: '%1', xpath: '/profile/title', attribute: 'n',"
            "          attributeValue: 'v' + i});"
            "    send({funcname: 'savexml'}); }"
            "    if (i < 5000) setTimeout(step, 0); };"
            "  step(); return true; })()")
                                  .arg(QLatin1String(kProfilePath));
        int confWrites = 0;
        int profileWrites = 0;
        for (int round = 0; round < 5; ++round) {
            QVERIFY2(app.start(), "the program did not start after a kill");
            QCOMPARE(app.eval(burst).toBool(), true);
            QTest::qWait(100 + int(random.bounded(700)));
            app.kill9();
            const QString conf = versionOf(app.readFile(kConfPath), confWith);
            const QString profile = versionOf(app.readFile(kProfilePath), profileWith);
            QVERIFY2(!conf.isEmpty() && readsAsXml(app.readFile(kConfPath)), app.readFile(kConfPath).constData());
            QVERIFY2(!profile.isEmpty() && readsAsXml(app.readFile(kProfilePath)), app.readFile(kProfilePath).constData());
            confWrites += conf != QLatin1String("start");
            profileWrites += profile != QLatin1String("start");
            qInfo("round %d: killed with conf.xml at %s, the profile at %s", round, qPrintable(conf), qPrintable(profile));
        }
        // The kills came while writing was going on, not only before it began.
        QVERIFY(confWrites > 0 && profileWrites > 0);

        QVERIFY(app.start());
        const QString conf = versionOf(app.readFile(kConfPath), confWith);
        QVERIFY(app.query(QStringLiteral(R"({"funcname":"getConf"})")).summary().contains("\"closeFunc\":\"" + conf + "\""));
        QCOMPARE(app.query(QStringLiteral(R"({"funcname":"nodeCounterProfile","filePath":"%1","xpath":"/profile"})")
                               .arg(QLatin1String(kProfilePath)))
                     .summary(),
                 QStringLiteral("ok:1"));
        QCOMPARE(app.stop(), 0);
    }

    void killedWhileUnpackingAnUpdate()
    {
        QRandomGenerator random(seed());
        QTemporaryDir served;
        QMap<QString, QByteArray> files;
        for (int i = 0; i < kPageFiles; ++i)
            files.insert(QStringLiteral("M600/page%1.js").arg(i), pageFile(i, "new"));
        QVERIFY(UpdatePackages::write(served.filePath(QStringLiteral("html.pkg")), files, QStringLiteral("2.0.0")));
        const QJsonObject offer{{"code", 0},
                                {"ret", QJsonObject{{"type", "0"}, {"deployment", "html"},
                                                    {"devicePackage", "${base}/files/html.pkg"}}}};
        const QJsonObject description{{"filesDir", "."},
                                      {"routes", QJsonObject{{"/api/system/upgrade", QJsonObject{{"reply", offer}}}}}};
        QFile server(served.filePath(QStringLiteral("server.json")));
        QVERIFY(server.open(QIODevice::WriteOnly));
        server.write(QJsonDocument(description).toJson());
        server.close();
        VendorServerProcess vendor;
        QVERIFY(vendor.start({QStringLiteral("-d"), server.fileName()}));

        E2eApp app;
        app.useTestPage();
        const auto installOld = [&] {
            app.writeFile(kConfPath, confWith(QStringLiteral("start"))); // forgets the installed version
            for (int i = 0; i < kPageFiles; ++i)
                app.writeFile(QStringLiteral("%1/page%2.js").arg(QLatin1String(kPageFolder)).arg(i), pageFile(i, "old"));
        };
        const QStringList arguments{QStringLiteral("--api-server=") + vendor.baseUrl()};
        // Starts the program and clicks "更新"; the time it took from there to the end, when it is not killed.
        const auto startUpdate = [&] {
            installOld();
            return app.start(arguments) && UpdateDialogOnScreen::waitShown()
                && UpdateDialogOnScreen::click(UpdateDialogOnScreen::kMainButton);
        };
        QElapsedTimer timer;
        QVERIFY(startUpdate());
        timer.start();
        QVERIFY(app.waitForLog(QStringLiteral("Update Info: ") + QString::fromUtf8("更新完成"), 30000));
        const qint64 whole = timer.elapsed();
        QCOMPARE(app.stop(), 0);

        // The kills fall into the last 70 % of that time: while the package arrives, is unpacked
        // and is installed.
        int mixed = 0;
        for (int round = 0; round < 4; ++round) {
            QVERIFY2(startUpdate(), "the program did not start after a kill");
            const int delay = int(whole * 3 / 10 + random.bounded(int(whole * 7 / 10) + 1));
            QTest::qWait(delay);
            app.kill9();
            int fresh = 0;
            for (int i = 0; i < kPageFiles; ++i) {
                const QByteArray bytes = app.readFile(QStringLiteral("%1/page%2.js").arg(QLatin1String(kPageFolder)).arg(i));
                QVERIFY2(bytes == pageFile(i, "old") || bytes == pageFile(i, "new"), qPrintable(QString::number(i)));
                fresh += bytes == pageFile(i, "new");
            }
            QCOMPARE(QDir(app.filePath(kPageFolder)).entryList(QDir::Files).size(), kPageFiles);
            QVERIFY(readsAsXml(app.readFile(kConfPath)));
            mixed += fresh > 0 && fresh < kPageFiles;
            qInfo("round %d: killed %d ms after the click (%lld ms to the end), %d of %d page files new", round, delay,
                  whole, fresh, kPageFiles);
        }
        qInfo("%d kills came in the middle of the installation", mixed);
        QVERIFY(app.start(arguments));
        QCOMPARE(app.query(QStringLiteral(R"({"funcname":"getConf"})")).summary().left(3), QStringLiteral("ok:"));
        QVERIFY(UpdateDialogOnScreen::waitShown()); // the next start offers the update again
        QCOMPARE(app.stop(), 0);
    }
};

VEL_TEST_MAIN(CrashSafetyE2eTest, QCoreApplication)
#include "test_e2e_crash_safety.moc"
