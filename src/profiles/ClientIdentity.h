#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

// What the identity values need to know of one network interface. The system's list is read
// through QNetworkInterface; tests hand in a list of their own.
struct NetworkInterfaceInfo {
    bool loopBack = false;
    bool up = true;                 // the addresses of an interface that is down are not offered
    QString hardwareAddress;        // "AA:BB:CC:DD:EE:FF", empty when the interface has none
    QList<QHostAddress> addresses;  // in the order the system reports them
};

// The machine's network identity as the client reports it to the page and the vendor server.
// Computed once per start; a network change during the run is not reflected.
class ClientIdentity
{
public:
    // The interfaces of this machine, in the order the system reports them.
    static QList<NetworkInterfaceInfo> systemInterfaces();

    static ClientIdentity fromInterfaces(const QList<NetworkInterfaceInfo> &interfaces);
    static ClientIdentity fromSystem() { return fromInterfaces(systemInterfaces()); }

    // Hardware address of the first interface that is not a loop-back one (down ones count).
    QString macAddress() const { return m_macAddress; }
    // First IPv4 address other than 127.0.0.1 of an interface that is up, dotted decimal.
    QString ipAddress() const { return m_ipAddress; }

private:
    QString m_macAddress;
    QString m_ipAddress;
};
