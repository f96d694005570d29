// The single-instance wire format and the switches the program reads.
#include "app/CommandLine.h"
#include "app/InstanceProtocol.h"

#include "TestSuites.h"

#include <QCoreApplication>
#include <QtTest>

class InstanceProtocolTest : public QObject
{
    Q_OBJECT

private slots:
    void serverName()
    {
        QCOMPARE(QString::fromLatin1(InstanceProtocol::kServerName),
                 QStringLiteral("Global\\{776E7BB3-A590-447E-8C5F-21E6F2319DD3}"));
        QCOMPARE(QString::fromLatin1(InstanceProtocol::kServerName).size(), 45);
        // Each message is a prefix, a word or number, and a closing semicolon.
        QCOMPARE(InstanceProtocol::showCommand(), QStringLiteral("CMD:show;"));
        QCOMPARE(InstanceProtocol::response(4242), QStringLiteral("RES:4242;"));
    }

    // Each row lists the decoded items and how many characters walk consumed; only messages closed
    // by ';' count, so an unfinished tail is left for the next read.
    void walk_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("items"); // "cmd:X" or "unknown:X"
        QTest::addColumn<int>("consumed");
        QTest::newRow("one") << "CMD:show;" << QStringList{"cmd:show"} << 9;
        QTest::newRow("two in one read") << "CMD:show;CMD:show;" << QStringList{"cmd:show", "cmd:show"} << 18;
        // No semicolon yet, so nothing is decoded and 0 characters are consumed; the caller keeps
        // all six.
        QTest::newRow("split: first half") << "CMD:sh" << QStringList{} << 0;
        // Only the first message, 9 characters, is consumed; the unfinished "CMD:" stays in the
        // buffer.
        QTest::newRow("split: rest kept") << "CMD:show;CMD:" << QStringList{"cmd:show"} << 9;
        QTest::newRow("other word") << "CMD:hide;" << QStringList{"cmd:hide"} << 9;
        // A message without the CMD: prefix is reported as unknown but still consumed: 6 + 9 = 15.
        QTest::newRow("unknown") << "HELLO;CMD:show;" << QStringList{"unknown:HELLO", "cmd:show"} << 15;
        QTest::newRow("empty text") << "" << QStringList{} << 0;
        // A bare ';' is one unknown message with empty text, consuming 1 character.
        QTest::newRow("lone separator") << ";" << QStringList{"unknown:"} << 1;
    }

    void walk()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        QFETCH(int, consumed);
        const InstanceProtocol::Walk walk = InstanceProtocol::walk(text);
        QStringList got;
        // Items are flattened to "cmd:X" or "unknown:X" so that a row can list them as plain
        // strings.
        for (const auto &item : walk.items)
            got << (item.isCommand ? QStringLiteral("cmd:") : QStringLiteral("unknown:")) + item.text;
        QCOMPARE(got, items);
        QCOMPARE(walk.consumed, consumed);
    }

    void response_data()
    {
        QTest::addColumn<QString>("buffer");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<quint64>("pid");
        QTest::newRow("whole") << "RES:1234;" << true << quint64(1234);
        QTest::newRow("partial") << "RES:12" << false << quint64(0);
        QTest::newRow("no digits") << "RES:;" << false << quint64(0);
        // The row expects the buffer to count as complete and the pid written as 0, not 1 or 2.
        QTest::newRow("two answers") << "RES:1;RES:2;" << true << quint64(0);
    }

    void response()
    {
        QFETCH(QString, buffer);
        QFETCH(bool, complete);
        QFETCH(quint64, pid);
        // 99 is a marker: a row that expects completion fails unless parseResponse overwrites it
        // with the expected pid.
        quint64 got = 99;
        QCOMPARE(InstanceProtocol::parseResponse(buffer, &got), complete);
        // Rows that expect an incomplete buffer do not check the pid at all.
        if (complete)
            QCOMPARE(got, pid);
    }

    void commandLine()
    {
        // Mixes switch forms: "--name=value", a single-dash flag and a bare flag; -autostart is
        // parsed but nothing here asserts on it.
        const char *argv[] = {"Velclient", "--url=file:///x.html", "-autostart", "--log-severity=error",
                              "--mouse-cursor-change-disabled", "--api-server=http://127.0.0.1:9"};
        // 6 is the number of entries in argv; the const_cast only adapts the string literals to
        // parse's char ** parameter.
        const CommandLine line = CommandLine::parse(6, const_cast<char **>(argv));
        QCOMPARE(line.url, QStringLiteral("file:///x.html"));
        QCOMPARE(line.logSeverity, QStringLiteral("error"));
        QVERIFY(line.mouseCursorChangeDisabled);
        QCOMPARE(line.apiServer, QStringLiteral("http://127.0.0.1:9"));
    }
};

VEL_TEST_MAIN(InstanceProtocolTest, QCoreApplication)
#include "test_instance_protocol.moc"
