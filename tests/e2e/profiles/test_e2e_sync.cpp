// "synchronizeConf" of the real program against the local vendor server: what the check sends,
// the answer to every reply code of each step, the upload's multipart body, a download that
// replaces files the program holds in memory (a profile, conf.xml), files that cannot be packed, a
// server that cannot be reached, and the server's own sync copy as make run uses it.
#include "E2eApp.h"
#include "VendorServerProcess.h"

#include "TestSuites.h"
#include "package/PackageReader.h"
#include "package/PackageWriter.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Tests drive synchronizeConf of the real program against a scripted vendor server process. The
// server's "cases" pick a check reply by the revision in the query, and its "replies" lists are
// handed out one per call, in order. All tests share one server and one program, so they must run
// in order. The upload replies are used by the two upload tests, and the down replies by the
// download test and then by downloadFailures. setRevision picks which check case answers, and
// revision() reads the value back through getConf. Tests that need another server or an
// unreachable one start their own program.
const char kKeys[] = "Resources/profiles/keys.xml";
const char kMore[] = "Resources/profiles/more.xml";
const char kConfPath[] = "Resources/profiles/conf.xml";
const QByteArray kKeysText = "<?xml version=\"1.0\"?>\r\n<keys>\r\n\t<key id=\"1\" value=\"local\" />\r\n</keys>\r\n";
const QByteArray kMoreText = "<more />\r\n";
const QByteArray kServerKeys = "<?xml version=\"1.0\"?>\r\n<keys>\r\n\t<key id=\"1\" value=\"server\" />\r\n</keys>\r\n";

// closeFunc and synchronize vary. The program starts with "hide" and "0", while the server copy
// carries "closeapp" and "server", so a replaced conf.xml shows up in getConf.
QByteArray conf(const char *closeFunc, const char *revision)
{
    return QByteArray("<?xml version=\"1.0\"?>\r\n<root>\r\n\t<client version=\"1.0.0\" autoStart=\"false\" "
                      "fastSwitch=\"\" testTool=\"\" closeFunc=\"")
           + closeFunc + "\" synchronize=\"" + revision + "\" />\r\n</root>\r\n";
}

QString request(const QString &funcname, QJsonObject args = {})
{
    args.insert(QStringLiteral("funcname"), funcname);
    return QString::fromUtf8(QJsonDocument(args).toJson(QJsonDocument::Compact));
}

// filePathLists is one '|'-separated string of paths relative to the application folder.
QString synchronize(const QString &files)
{
    return request(QStringLiteral("synchronizeConf"), {{"filePathLists", files}});
}

// keys.xml comes before more.xml; the md5 at the check and the entry order of the uploaded package
// both depend on this order.
QString bothFiles()
{
    return QStringLiteral("%1|%2").arg(QLatin1String(kKeys), QLatin1String(kMore));
}

// The same builder makes the server's copy and the package whose md5 the check is expected to
// send.
QByteArray syncPackage(const QList<PackageWriter::File> &files)
{
    QByteArray package;
    PackageWriter::buildSync(files, &package);
    return package;
}

// On failure, QVERIFY returns only from this helper, and the calling test goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The revision the program's settings hold ("synchronize" of getConf).
QString storedRevision(E2eApp &app)
{
    // The getConf answer is a JSON array whose first object holds the settings.
    const QJsonDocument settings = QJsonDocument::fromJson(app.query(request("getConf")).text.toUtf8());
    return settings.array().first().toObject().value("synchronize").toString();
}

// The parts of a multipart/form-data body: field name -> (headers, content).
QMap<QString, QPair<QByteArray, QByteArray>> multipartParts(const QJsonObject &logged)
{
    QMap<QString, QPair<QByteArray, QByteArray>> parts;
    const QByteArray type = logged.value("headers").toObject().value("content-type").toString().toLatin1();
    // The boundary is everything after "boundary=" (9 characters); a body delimiter is that
    // boundary with "--" in front.
    const QByteArray delimiter = "--" + type.mid(type.indexOf("boundary=") + 9);
    const QByteArray body = QByteArray::fromBase64(logged.value("bodyBase64").toString().toLatin1());
    int from = body.indexOf(delimiter);
    while (from >= 0) {
        // The +2 skips the CR LF that ends the delimiter line.
        const int headStart = from + delimiter.size() + 2;
        const int headEnd = body.indexOf("\r\n\r\n", headStart);
        // A part's content ends at the CR LF before the next delimiter. The closing delimiter has
        // none after it, so the loop stops there.
        const int next = body.indexOf("\r\n" + delimiter, headEnd);
        if (headEnd < 0 || next < 0)
            break;
        const QByteArray head = body.mid(headStart, headEnd - headStart);
        // The +6 skips name=" so that, for example, name="file"; filename=... gives the key
        // "file". A repeated name keeps only its last part.
        const int nameAt = head.indexOf("name=\"") + 6;
        parts.insert(QString::fromLatin1(head.mid(nameAt, head.indexOf('"', nameAt) - nameAt)),
                     {head, body.mid(headEnd + 4, next - headEnd - 4)});
        from = next + 2;
    }
    return parts;
}

} // namespace

class SyncE2eTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The server copy holds the server's keys.xml and a conf.xml, and has no more.xml.
        writeFile(m_files.filePath(QStringLiteral("files/server-copy.dat")),
                  syncPackage({{QLatin1String(kKeys), kServerKeys}, {QLatin1String(kConfPath), conf("closeapp", "server")}}));
        // Check replies: revision "current" gives code 0, "upload" code 2, "download" code 1 with
        // revision 9, and "no-code" gives a reply without a code. Any other revision gets the
        // default code 7.
        const QJsonObject description{
            {"filesDir", "files"},
            {"routes",
             QJsonObject{
                 {"/api/system/Sync",
                  QJsonObject{{"reply", QJsonObject{{"code", 7}}},
                              {"cases", QJsonArray{caseFor("current", {{"code", 0}}), caseFor("upload", {{"code", 2}}),
                                                   caseFor("download", {{"code", 1}, {"ret", QJsonObject{{"revision", "9"}}}}),
                                                   caseFor("no-code", {{"msg", "busy"}})}}}},
                 {"/api/system/Sync/upload",
                  QJsonObject{{"replies", QJsonArray{QJsonObject{{"code", 0}, {"ret", QJsonObject{{"revision", "7"}}}},
                                                     QJsonObject{{"code", 0}}, QJsonObject{{"code", 5}}}}}},
                 {"/api/system/sync/down",
                  QJsonObject{{"replies",
                               QJsonArray{downloadOf("9", "server-copy.dat"), downloadOf("10", "missing.dat"),
                                          QJsonObject{{"code", 0}}, QJsonObject{{"code", 4}}}}}}}}};
        writeFile(m_files.filePath(QStringLiteral("server.json")), QJsonDocument(description).toJson());
        QVERIFY(m_server.start({QStringLiteral("-d"), m_files.filePath(QStringLiteral("server.json"))}));

        m_app.useTestPage();
        m_app.writeFile(kConfPath, conf("hide", "0"));
        m_app.writeFile(kKeys, kKeysText);
        m_app.writeFile(kMore, kMoreText);
        QFile::copy(QStringLiteral(VELMORA_FIXTURES "/device/sim-keyboard-and-mouse.json"), m_app.filePath("sim.json"));
        m_app.environment().insert(QStringLiteral("RIZER_SIM_CONFIG"), m_app.filePath(QStringLiteral("sim.json")));
        QVERIFY(m_app.start({QStringLiteral("--api-server=") + m_server.baseUrl()}));
    }

    void cleanupTestCase() { QCOMPARE(m_app.stop(), 0); }

    void checkSendsTheLastDeviceThePackagesMd5AndTheRevision()
    {
        // Code 0 from the check means nothing is sent or fetched.
        setRevision("current");
        QCOMPARE(m_app.query(synchronize(bothFiles()), 10000).summary(), QStringLiteral("ok:current version is new"));
        const QJsonObject query = m_server.requests().last().value("query").toObject();
        const QByteArray package = syncPackage({{QLatin1String(kKeys), kKeysText}, {QLatin1String(kMore), kMoreText}});
        // The query carries the md5 of the package of both local files and the stored revision,
        // and noencrypt with no value.
        QCOMPARE(query, (QJsonObject{{"deviceid", "VM310-0001"}, {"sn", "M3100007781"},
                                     {"md5", QString::fromLatin1(QCryptographicHash::hash(package, QCryptographicHash::Md5).toHex())},
                                     {"revision", "current"}, {"noencrypt", ""}}));
        QCOMPARE(revision(), QStringLiteral("current"));
    }

    void uploadSendsThePackageAndStoresTheRevision()
    {
        setRevision("upload");
        QCOMPARE(m_app.query(synchronize(bothFiles()), 10000).summary(),
                 QStringLiteral("ok:upload synchrosize file success"));
        QCOMPARE(revision(), QStringLiteral("7"));
        QVERIFY(m_app.readFile(kConfPath).contains("synchronize=\"7\""));
        // The package built for the upload is removed once the upload is done.
        QVERIFY(!QFile::exists(m_app.filePath(QStringLiteral("tupload/upload/synchronize.dat"))));

        const QJsonObject upload = m_server.requests().last();
        QCOMPARE(upload.value("method").toString(), QStringLiteral("POST"));
        QCOMPARE(upload.value("path").toString(), QStringLiteral("/api/system/Sync/upload"));
        const auto parts = multipartParts(upload);
        // QMap keys come back sorted, so this checks the set of field names, not their order in
        // the body.
        QCOMPARE(parts.keys(), (QStringList{"deviceid", "file", "noencrypt"}));
        QCOMPARE(parts.value("deviceid").second, QByteArray("VM310-0001"));
        QCOMPARE(parts.value("noencrypt").second, QByteArray());
        const QByteArray fileHead = parts.value("file").first;
        QVERIFY2(fileHead.contains("filename=\"synchronize.dat\"") && fileHead.contains("Content-Type: binary/octet-stream"),
                 fileHead.constData());

        const QString uploaded = m_files.filePath(QStringLiteral("uploaded.dat"));
        writeFile(uploaded, parts.value("file").second);
        PackageReader reader;
        QVERIFY(reader.load(uploaded) && reader.verify(false));
        QCOMPARE(reader.entries().size(), 2);
        QCOMPARE(reader.entries().at(0).name, QLatin1String(kKeys));
        QCOMPARE(reader.data(reader.entries().at(0)), kKeysText);
        QCOMPARE(reader.entries().at(1).name, QLatin1String(kMore));
        QCOMPARE(reader.data(reader.entries().at(1)), kMoreText);
    }

    void uploadRepliesWithoutARevisionFail()
    {
        // These two passes use the second and third upload replies: code 0 with no ret, then code
        // 5. Neither changes the stored revision.
        for (const char *reply : {"code 0 without ret", "code 5"}) {
            setRevision("upload");
            QCOMPARE(m_app.query(synchronize(bothFiles()), 10000).summary(), QStringLiteral("fail:0:unknow erro"));
            QVERIFY2(revision() == QStringLiteral("upload"), reply);
        }
    }

    void downloadReplacesTheFilesTheProgramHolds()
    {
        // The program holds the profile parsed, with an edit not yet written.
        QCOMPARE(m_app.query(request("modifyProfile", {{"filePath", kKeys}, {"xpath", "//key"}, {"attribute", "value"},
                                                       {"attributeValue", "edited"}}))
                     .summary(),
                 QStringLiteral("ok:modifyProfile success!"));
        // The check answers code 1 with revision 9, and the first down reply points at
        // server-copy.dat.
        setRevision("download");
        QCOMPARE(m_app.query(synchronize(bothFiles()), 20000).summary(),
                 QStringLiteral("ok:download synchronize file success"));
        // The last request is the file fetch itself, under the server's files route.
        QCOMPARE(m_server.requests().last().value("path").toString(), QStringLiteral("/files/server-copy.dat"));

        QCOMPARE(m_app.readFile(kKeys), kServerKeys);
        // more.xml is not in the server copy, so it keeps its local bytes.
        QCOMPARE(m_app.readFile(kMore), kMoreText);
        // The pending edit is gone: the parsed copy is the server's text, and savexml below does
        // not write the old edit back.
        QCOMPARE(m_app.query(request("queryProfile", {{"filePath", kKeys}, {"xpath", "//key"}})).summary(),
                 QStringLiteral("ok:<key id=\"1\" value=\"server\" />\n"));
        QCOMPARE(m_app.query(request("savexml")).summary(), QStringLiteral("ok:save xml success"));
        QCOMPARE(m_app.readFile(kKeys), kServerKeys);

        // conf.xml came along: its settings are the program's now, with the revision handed out.
        const QString settings = m_app.query(request("getConf")).text;
        QVERIFY2(settings.contains("\"closeFunc\":\"closeapp\""), qPrintable(settings));
        QCOMPARE(revision(), QStringLiteral("9"));
        QVERIFY(m_app.readFile(kConfPath).contains("synchronize=\"9\""));
        // Back to a window that only hides, for the tests after this one.
        m_app.query(request("setConf", {{"confKey", "closeFunc"}, {"confValue", "hide"}}));
    }

    void downloadFailures()
    {
        setRevision("download");
        // The second down reply names missing.dat, which is not in the files folder, so the fetch
        // fails.
        QCOMPARE(m_app.query(synchronize(kMore), 20000).summary(), QStringLiteral("fail:0:on_downloadSynfileFaild"));
        // The revision is stored as soon as the server hands it out.
        QCOMPARE(revision(), QStringLiteral("10"));
        // No temporary upload folder is left behind after the failure.
        QVERIFY(!QDir(m_app.filePath(QStringLiteral("tupload"))).exists());

        for (const char *reply : {"code 0 without ret", "code 4"}) {
            setRevision("download");
            QCOMPARE(m_app.query(synchronize(kMore), 10000).summary(), QStringLiteral("fail:0:unknow erro"));
            // These down replies hand out no revision, so the 9 here comes from the check reply's
            // ret.
            QVERIFY2(revision() == QStringLiteral("9"), reply);
        }
    }

    void checkRepliesOfNoUse_data()
    {
        QTest::addColumn<QString>("revision");
        // "odd" matches no case, so the server gives its default code 7.
        QTest::newRow("another code") << "odd";
        QTest::newRow("no code at all") << "no-code";
    }

    void checkRepliesOfNoUse()
    {
        QFETCH(QString, revision);
        setRevision(revision);
        QCOMPARE(m_app.query(synchronize(kMore), 10000).summary(), QStringLiteral("fail:0:unknow erro"));
        // A check reply the program cannot use leaves the stored revision unchanged.
        QCOMPARE(this->revision(), revision);
    }

    void filesThatCannotBePackedSendNothing_data()
    {
        QTest::addColumn<QString>("files");
        QTest::newRow("a file that is not there") << QStringLiteral("%1|Resources/profiles/missing.xml").arg(kKeys);
        QTest::newRow("a file above the application") << QStringLiteral("../outside.xml");
        QTest::newRow("a folder") << QStringLiteral("Resources");
        QTest::newRow("an empty part") << QStringLiteral("%1||%2").arg(kKeys, kMore);
        QTest::newRow("nothing") << QString();
    }

    void filesThatCannotBePackedSendNothing()
    {
        QFETCH(QString, files);
        // outside.xml is made to exist, so the "above the application" row fails because of where
        // the file is, not because it is missing.
        writeFile(QDir(m_app.dir()).absoluteFilePath(QStringLiteral("../outside.xml")), "<outside />");
        const int before = m_server.requests().size();
        QCOMPARE(m_app.query(synchronize(files), 10000).summary(), QStringLiteral("fail:0:calculate md5 falied!"));
        // No request reaches the server when packing fails.
        QCOMPARE(m_server.requests().size(), before);
    }

    void aServerOutOfReachFailsTheTransport()
    {
        // A separate program, so the shared one keeps its server; nothing listens on port 1, so
        // the connection is refused.
        E2eApp app;
        app.useTestPage();
        app.writeFile(kConfPath, conf("hide", "0"));
        app.writeFile(kMore, kMoreText);
        QVERIFY(app.start({QStringLiteral("--api-server=http://127.0.0.1:1")}));
        QCOMPARE(app.query(synchronize(kMore), 10000).summary(), QStringLiteral("fail:0:get api failed"));
        QVERIFY(app.waitForLog(QStringLiteral("Error: Connection refused")));
        QCOMPARE(app.stop(), 0);
    }

    // With --sync-copy the server keeps its own copy and counts revisions from 1. The first upload
    // gives 1, the same bytes are then current, and changed bytes upload as 2.
    void theServersSyncCopyMovesTheRevision()
    {
        QTemporaryDir copy;
        VendorServerProcess server;
        QVERIFY(server.start({QStringLiteral("--sync-copy"), copy.path()}));
        E2eApp app;
        app.useTestPage();
        app.writeFile(kConfPath, conf("hide", "0"));
        app.writeFile(kKeys, kKeysText);
        QVERIFY(app.start({QStringLiteral("--api-server=") + server.baseUrl()}));
        const QString syncKeys = synchronize(QLatin1String(kKeys));

        QCOMPARE(app.query(syncKeys, 10000).summary(), QStringLiteral("ok:upload synchrosize file success"));
        QCOMPARE(storedRevision(app), QStringLiteral("1"));
        QCOMPARE(app.query(syncKeys, 10000).summary(), QStringLiteral("ok:current version is new"));

        app.writeFile(kKeys, kServerKeys);
        QCOMPARE(app.query(syncKeys, 10000).summary(), QStringLiteral("ok:upload synchrosize file success"));
        QCOMPARE(storedRevision(app), QStringLiteral("2"));

        // Another computer, one revision behind and changed meanwhile, gets the copy.
        QCOMPARE(app.query(request("setConf", {{"confKey", "synchronize"}, {"confValue", "1"}})).summary(),
                 QStringLiteral("ok:modify conf sucess"));
        app.writeFile(kKeys, kKeysText);
        QCOMPARE(app.query(syncKeys, 20000).summary(), QStringLiteral("ok:download synchronize file success"));
        QCOMPARE(app.readFile(kKeys), kServerKeys);
        // The download keeps the server's revision, 2, as the stored one.
        QCOMPARE(storedRevision(app), QStringLiteral("2"));
        QCOMPARE(app.stop(), 0);
    }

    void theSettingsPageBacksUpAndTheRevisionMoves()
    {
        QTemporaryDir copy;
        VendorServerProcess server;
        QVERIFY(server.start({QStringLiteral("--sync-copy"), copy.path()}));
        E2eApp app;
        QFile::copy(QStringLiteral(VELMORA_FIXTURES "/device/sim-keyboard-and-mouse.json"), app.filePath("sim.json"));
        app.environment().insert(QStringLiteral("RIZER_SIM_CONFIG"), app.filePath(QStringLiteral("sim.json")));
        app.environment().insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
        QVERIFY(app.start({QStringLiteral("--api-server=") + server.baseUrl()}));
        QVERIFY(app.openPage(QStringLiteral("index.html#settings")));
        // Each call clicks the backup button, then polls the page text for up to 20 s for both the
        // outcome and the revision sentence.
        auto backUp = [&app](const char *outcome, const char *revision) {
            app.eval(QStringLiteral("Array.from(document.querySelectorAll('button'))"
                                    ".find(b => b.textContent.includes('Back up and restore now')).click(); true"));
            return E2eApp::waitUntil([&] {
                const QString text = app.eval(QStringLiteral("document.body.innerText")).toString();
                return text.contains(QString::fromUtf8(outcome)) && text.contains(QString::fromUtf8(revision));
            }, 20000);
        };
        QVERIFY(backUp("Your macros were backed up.", "Backup revision 1."));
        // A second backup with unchanged files finds them the same and keeps revision 1.
        QVERIFY(backUp("Your macros and the server’s copy are the same.", "Backup revision 1."));
        QVERIFY(app.readFile(kConfPath).contains("synchronize=\"1\""));
        QCOMPARE(app.stop(), 0);
    }

private:
    // A case that matches a check whose query revision equals the given one.
    static QJsonObject caseFor(const char *revision, const QJsonObject &reply)
    {
        return {{"query", QJsonObject{{"revision", revision}}}, {"reply", reply}};
    }

    // A code 0 down reply whose ret gives the revision and the file's address under the server's
    // files route, with ${base} in the string.
    static QJsonObject downloadOf(const char *revision, const char *file)
    {
        return {{"code", 0},
                {"ret", QJsonObject{{"revision", revision}, {"file", QStringLiteral("${base}/files/") + file}}}};
    }

    // A failed QCOMPARE here returns only from this helper, not from the calling test.
    void setRevision(const QString &value)
    {
        QCOMPARE(m_app.query(request("setConf", {{"confKey", "synchronize"}, {"confValue", value}})).summary(),
                 QStringLiteral("ok:modify conf sucess"));
    }

    QString revision() { return storedRevision(m_app); }

    // Holds server.json and the server's files folder for the whole run.
    QTemporaryDir m_files;
    VendorServerProcess m_server;
    E2eApp m_app;
};

VEL_TEST_MAIN(SyncE2eTest, QCoreApplication)
#include "test_e2e_sync.moc"
