/*
 * Checks how ClientIdentity chooses a MAC and an IPv4 address from a list of network interfaces,
 * row by row from a table, and that the values it reads from the real system have the expected
 * text forms.
 */
#include "ConfTests.h"

#include "profiles/ClientIdentity.h"

#include <QRegularExpression>
#include <QtTest>

Q_DECLARE_METATYPE(QList<NetworkInterfaceInfo>)

namespace {

// Defaults describe an enabled adapter that is not loop-back; each address string becomes a
// QHostAddress, in the order given.
NetworkInterfaceInfo interface(const QString &mac, const QStringList &addresses, bool loopBack = false,
                               bool up = true)
{
    NetworkInterfaceInfo info;
    info.loopBack = loopBack;
    info.up = up;
    info.hardwareAddress = mac;
    for (const QString &address : addresses)
        info.addresses.append(QHostAddress(address));
    return info;
}

const NetworkInterfaceInfo kLoopBack = interface("00:00:00:00:00:00", {"127.0.0.1", "::1"}, true);

} // namespace

class ClientIdentityTest : public QObject
{
    Q_OBJECT

private slots:
    void values_data()
    {
        QTest::addColumn<QList<NetworkInterfaceInfo>>("interfaces");
        QTest::addColumn<QString>("mac");
        QTest::addColumn<QString>("ip");

        QTest::newRow("no interfaces") << QList<NetworkInterfaceInfo>() << "" << "";
        QTest::newRow("loop-back only") << QList<NetworkInterfaceInfo>{kLoopBack} << "" << "";
        QTest::newRow("IPv6 only") << QList<NetworkInterfaceInfo>{
            kLoopBack, interface("02:00:00:00:00:01", {"fe80::1", "2001:db8::1"})}
            << "02:00:00:00:00:01" << "";
        QTest::newRow("only 127.0.0.1 as IPv4") << QList<NetworkInterfaceInfo>{
            interface("02:00:00:00:00:01", {"127.0.0.1", "2001:db8::1"})}
            << "02:00:00:00:00:01" << "";
        QTest::newRow("disabled adapter first") << QList<NetworkInterfaceInfo>{
            kLoopBack, interface("02:00:00:00:00:01", {"10.1.2.3"}, false, false),
            interface("02:00:00:00:00:02", {"fe80::2", "192.0.2.9"})}
            << "02:00:00:00:00:01" << "192.0.2.9";
        QTest::newRow("first adapter without hardware address") << QList<NetworkInterfaceInfo>{
            interface("", {"10.8.0.2"}), interface("02:00:00:00:00:02", {"192.0.2.9"})}
            << "" << "10.8.0.2";
        QTest::newRow("other loop-back addresses count") << QList<NetworkInterfaceInfo>{
            interface("00:00:00:00:00:00", {"127.0.0.1", "127.0.1.1"}, true)}
            << "" << "127.0.1.1";
    }

    void values()
    {
        QFETCH(QList<NetworkInterfaceInfo>, interfaces);
        QFETCH(QString, mac);
        QFETCH(QString, ip);
        const ClientIdentity identity = ClientIdentity::fromInterfaces(interfaces);
        QCOMPARE(identity.macAddress(), mac);
        QCOMPARE(identity.ipAddress(), ip);
    }

    void systemValuesHaveTheirTextForms()
    {
        const ClientIdentity identity = ClientIdentity::fromSystem();
        const QRegularExpression mac("^([0-9A-F]{2}(:[0-9A-F]{2})*)?$");
        QVERIFY2(mac.match(identity.macAddress()).hasMatch(), qPrintable(identity.macAddress()));
        QVERIFY(identity.ipAddress().isEmpty() || QHostAddress(identity.ipAddress()).protocol()
                                                      == QAbstractSocket::IPv4Protocol);
        QVERIFY(identity.ipAddress() != "127.0.0.1");
    }
};

// Returns QTest's result for this class, nonzero when any test failed.
int runClientIdentityTests(int argc, char **argv)
{
    ClientIdentityTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ClientIdentity.moc"
