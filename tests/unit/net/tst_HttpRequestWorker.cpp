/*
 * Exercises HttpRequestWorker against a local VendorServerProcess that records every request it
 * receives, so a test can read back the method, target, headers and body exactly as sent. One
 * shared server, started once, serves the request-shape and success tests; the fault tests start
 * their own server with switches that make it stall, fail or cut the reply. Each send is expected
 * to end in exactly one on_execution_finished signal, after which the worker's errorType,
 * errorText and response hold the outcome. The last test changes the global API server setting and
 * restores the default.
 */
#include "tst_HttpRequestWorker.h"

#include "net/ApiServer.h"
#include "net/HttpRequestWorker.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Variables = QMap<QString, QString>;

// Sends the record and waits for the one completion signal.
bool sendAndWait(HttpRequestWorker &worker, HttpRequestRecord &record, int timeoutMs = 5000)
{
    // The spy is connected before send, so a signal emitted during send itself is still counted.
    QSignalSpy done(&worker, &HttpRequestWorker::on_execution_finished);
    worker.send(record);
    // A second signal within the wait also fails the check, because each send must finish exactly
    // once.
    return done.wait(timeoutMs) && done.count() == 1;
}

} // namespace

void HttpRequestWorkerTest::initTestCase()
{
    // The server runs for the whole class and its request log keeps growing, so tests compare
    // against the count they read before their own send.
    QVERIFY(m_server.start({QStringLiteral("-d"), QStringLiteral(VELMORA_FIXTURES "/net/server.json")}));
}

void HttpRequestWorkerTest::requestOnTheWire_data()
{
    QTest::addColumn<QString>("method");
    // The layout is carried as an int so the table needs no metatype for VariableLayout;
    // requestOnTheWire casts it back.
    QTest::addColumn<int>("layout");
    QTest::addColumn<QString>("path");
    QTest::addColumn<Variables>("variables");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("contentType");
    QTest::addColumn<QString>("body");

    const Variables upgrade{{"version", "1.2"}, {"deviceid", "A B"}};
    const int unset = int(VariableLayout::Unset);
    QTest::newRow("GET puts sorted variables in the query")
        << "GET" << unset << "/api/system/upgrade" << upgrade << "/api/system/upgrade?deviceid=A%20B&version=1.2" << ""
        << "";
    QTest::newRow("GET without variables adds no question mark")
        << "GET" << unset << "/api/system/upgrade" << Variables{} << "/api/system/upgrade" << "" << "";
    // The worker appends "?" and the encoded variables regardless of any query already in the URL,
    // which gives two question marks.
    QTest::newRow("a query already in the URL gets a second question mark")
        << "GET" << unset << "/api/system/upgrade?x=1" << Variables{{"a", "1"}} << "/api/system/upgrade?x=1?a=1" << ""
        << "";
    QTest::newRow("HEAD uses the query") << "HEAD" << unset << "/api/system/upgrade" << Variables{{"a", "1"}}
                                         << "/api/system/upgrade?a=1" << "" << "";
    QTest::newRow("POST is form-encoded")
        << "POST" << unset << "/api/system/upgrade" << Variables{{"b", "x y"}, {"a", "1"}} << "/api/system/upgrade"
        << "application/x-www-form-urlencoded" << "a=1&b=x%20y";
    // The worker sets no type here; the network layer adds its own default to every POST.
    QTest::newRow("POST with the query layout")
        << "POST" << int(VariableLayout::InQuery) << "/api/system/upgrade" << Variables{{"a", "1"}}
        << "/api/system/upgrade?a=1" << "application/x-www-form-urlencoded" << "";
    QTest::newRow("PUT is form-encoded") << "PUT" << unset << "/api/system/upgrade" << Variables{{"a", "1"}}
                                         << "/api/system/upgrade" << "application/x-www-form-urlencoded" << "a=1";
    // DELETE still carries the form content type header, but its body is empty.
    QTest::newRow("DELETE sends no body") << "DELETE" << unset << "/api/system/upgrade" << Variables{{"a", "1"}}
                                          << "/api/system/upgrade" << "application/x-www-form-urlencoded" << "";
    QTest::newRow("a custom verb carries the body")
        << "PATCH" << unset << "/api/system/upgrade" << Variables{{"a", "1"}} << "/api/system/upgrade"
        << "application/x-www-form-urlencoded" << "a=1";
}

void HttpRequestWorkerTest::requestOnTheWire()
{
    QFETCH(QString, method);
    QFETCH(int, layout);
    QFETCH(QString, path);
    QFETCH(Variables, variables);
    QFETCH(QString, target);
    QFETCH(QString, contentType);
    QFETCH(QString, body);

    HttpRequestRecord record(m_server.url(path), method);
    record.layout = static_cast<VariableLayout>(layout);
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        record.addVariable(it.key(), it.value());
    HttpRequestWorker worker;
    // Read before sending so the check below finds exactly one new request, however many earlier
    // rows have sent.
    const int before = m_server.requests().size();
    QVERIFY(sendAndWait(worker, record));

    const QList<QJsonObject> requests = m_server.requests();
    QCOMPARE(requests.size(), before + 1);
    const QJsonObject sent = requests.last();
    const QJsonObject headers = sent.value("headers").toObject();
    QCOMPARE(sent.value("method").toString(), method);
    QCOMPARE(sent.value("target").toString(), target);
    QCOMPARE(headers.value("content-type").toString(), contentType);
    QCOMPARE(sent.value("body").toString(), body);
    // Every method sends the same fixed user agent.
    QCOMPARE(headers.value("user-agent").toString(), QStringLiteral("Agent name goes here"));
}

void HttpRequestWorkerTest::multipartUpload()
{
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("synchronize.dat"));
    QFile file(package);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("PKG");
    file.close();

    HttpRequestRecord record(m_server.url(QStringLiteral("/api/system/Sync/upload")), QStringLiteral("POST"));
    // Even with FormEncoded requested, attaching a file switches the record to Multipart, and send
    // writes that change back into the record.
    record.layout = VariableLayout::FormEncoded; // a file always makes it multipart
    record.addVariable(QStringLiteral("deviceid"), QStringLiteral("D1"));
    record.addVariable(QStringLiteral("noencrypt"), QString());
    record.addFile(QStringLiteral("file"), package, QString(), QStringLiteral("binary/octet-stream"));
    HttpRequestWorker worker;
    QVERIFY(sendAndWait(worker, record));
    QCOMPARE(record.layout, VariableLayout::Multipart);
    QCOMPARE(record.files.at(0).uploadName, QStringLiteral("synchronize.dat"));

    const QJsonObject sent = m_server.requests().last();
    const QString type = sent.value("headers").toObject().value("content-type").toString();
    QVERIFY2(type.startsWith(QStringLiteral("multipart/form-data; boundary=__-----------------------")), qPrintable(type));
    // The boundary is generated per request, so it is read back from the header, everything after
    // the first '=', to build the expected body.
    const QString boundary = type.mid(type.indexOf('=') + 1);
    const QString expected = QStringLiteral("--%1\r\nContent-Disposition: form-data; name=\"deviceid\"\r\n"
                                            "Content-Type: text/plain\r\n\r\nD1\r\n"
                                            "--%1\r\nContent-Disposition: form-data; name=\"noencrypt\"\r\n"
                                            "Content-Type: text/plain\r\n\r\n\r\n"
                                            "--%1\r\nContent-Disposition: form-data; name=\"file\"; "
                                            "filename=\"synchronize.dat\"\r\nContent-Type: binary/octet-stream\r\n"
                                            "Content-Transfer-Encoding: binary\r\n\r\nPKG\r\n--%1--")
                                 .arg(boundary);
    // The uploaded file holds plain ASCII, so comparing the body as a string is exact here.
    QCOMPARE(sent.value("body").toString(), expected);
}

void HttpRequestWorkerTest::successKeepsBody()
{
    HttpRequestRecord record(m_server.url(QStringLiteral("/api/system/upgrade")));
    HttpRequestWorker worker;
    QVERIFY(sendAndWait(worker, record));
    QCOMPARE(worker.errorType, 0);
    QCOMPARE(worker.errorText, QString());
    // The body is kept exactly as the server sent it.
    QCOMPARE(worker.response, QByteArray(R"({"code":1})"));
}

void HttpRequestWorkerTest::httpErrorReportsOnce()
{
    HttpRequestRecord record(m_server.url(QStringLiteral("/no/such/path")));
    HttpRequestWorker worker;
    QSignalSpy done(&worker, &HttpRequestWorker::on_execution_finished);
    worker.send(record);
    QVERIFY(done.wait(5000));
    // The extra wait gives a late second signal time to arrive; the count must still be one.
    QTest::qWait(100);
    QCOMPARE(done.count(), 1);
    // The signal carries the worker itself, so one slot can tell several workers apart.
    QCOMPARE(done.at(0).at(0).value<HttpRequestWorker *>(), &worker);
    QCOMPARE(worker.errorType, int(QNetworkReply::ContentNotFoundError));
    QVERIFY(!worker.errorText.isEmpty());
    // An HTTP error status leaves response empty.
    QVERIFY(worker.response.isEmpty());
}

void HttpRequestWorkerTest::connectionRefused()
{
    VendorServerProcess gone;
    // Starting and then stopping a server gives a URL whose port no longer accepts connections.
    QVERIFY(gone.start({}));
    const QString url = gone.url(QStringLiteral("/api/system/upgrade"));
    gone.stop();
    HttpRequestRecord record(url);
    HttpRequestWorker worker;
    QVERIFY(sendAndWait(worker, record));
    QCOMPARE(worker.errorType, int(QNetworkReply::ConnectionRefusedError));
}

void HttpRequestWorkerTest::stallEndsAsError()
{
    VendorServerProcess silent;
    QVERIFY(silent.start({QStringLiteral("--stall"), QStringLiteral("-d"),
                          QStringLiteral(VELMORA_FIXTURES "/net/server.json")}));
    HttpRequestRecord record(silent.url(QStringLiteral("/api/system/upgrade")));
    HttpRequestWorker worker;
    // 300 ms without data counts as a stall, so the silent server ends the request well inside the
    // 5-second wait.
    worker.setStallTimeout(300);
    QSignalSpy done(&worker, &HttpRequestWorker::on_execution_finished);
    worker.send(record);
    QVERIFY(done.wait(5000));
    // Waiting past another stall period checks that the timeout does not emit a second signal
    // after the first one.
    QTest::qWait(400);
    QCOMPARE(done.count(), 1);
    QVERIFY(worker.errorType != 0);
    QVERIFY(worker.response.isEmpty());
}

void HttpRequestWorkerTest::serverFaults_data()
{
    QTest::addColumn<QStringList>("switches");
    QTest::addColumn<int>("errorType");
    QTest::addColumn<QByteArray>("response");
    // The worker does not parse the body: HTML that arrives with a success status counts as
    // success and is passed through unchanged.
    QTest::newRow("bad JSON arrives as a successful body")
        << QStringList{"--bad-json"} << 0 << QByteArray("<html><body>Service temporarily unavailable</body></html>");
    QTest::newRow("server error status") << QStringList{"--status", "500"}
                                         << int(QNetworkReply::InternalServerError) << QByteArray();
    // A 200 ms delay stays under the default stall timeout, so the answer is still accepted.
    QTest::newRow("late answer still arrives") << QStringList{"--stall-ms", "200"} << 0 << QByteArray(R"({"code":1})");
    // When the server closes after 3 bytes, the partial body is discarded and the request ends
    // with RemoteHostClosedError.
    QTest::newRow("body cut short") << QStringList{"--cut-after", "3"} << int(QNetworkReply::RemoteHostClosedError)
                                    << QByteArray();
}

void HttpRequestWorkerTest::serverFaults()
{
    QFETCH(QStringList, switches);
    QFETCH(int, errorType);
    QFETCH(QByteArray, response);
    VendorServerProcess faulty;
    // Each row gets its own server process with the fault switches placed before the fixture
    // argument, so m_server is left untouched.
    QVERIFY(faulty.start(switches + QStringList{QStringLiteral("-d"), QStringLiteral(VELMORA_FIXTURES "/net/server.json")}));
    HttpRequestRecord record(faulty.url(QStringLiteral("/api/system/upgrade")));
    HttpRequestWorker worker;
    QVERIFY(sendAndWait(worker, record));
    QCOMPARE(worker.errorType, errorType);
    QCOMPARE(worker.response, response);
}

void HttpRequestWorkerTest::apiServerSetting()
{
    QCOMPARE(apiServer(), QStringLiteral(VELMORA_DEFAULT_API_SERVER));
    // Surrounding spaces and the trailing slash are stripped before the value is stored.
    setApiServer(QStringLiteral(" http://vendor.test:8080/ "));
    QCOMPARE(apiServer(), QStringLiteral("http://vendor.test:8080"));
    // The setting is global, so the default is restored for the tests that run afterwards.
    setApiServer(QStringLiteral(VELMORA_DEFAULT_API_SERVER));
}
