/*
 * Turns the network interfaces into the client's MAC and IPv4 identity. fromInterfaces() does the
 * choosing on a plain list, so it works the same on the system's list as on a test's.
 */
#include "profiles/ClientIdentity.h"

#include <QNetworkInterface>

QList<NetworkInterfaceInfo> ClientIdentity::systemInterfaces()
{
    QList<NetworkInterfaceInfo> result;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        NetworkInterfaceInfo info;
        info.loopBack = interface.flags().testFlag(QNetworkInterface::IsLoopBack);
        info.up = interface.flags().testFlag(QNetworkInterface::IsUp);
        info.hardwareAddress = interface.hardwareAddress().toUpper();
        const QList<QNetworkAddressEntry> entries = interface.addressEntries();
        for (const QNetworkAddressEntry &entry : entries)
            info.addresses.append(entry.ip());
        result.append(info);
    }
    return result;
}

ClientIdentity ClientIdentity::fromInterfaces(const QList<NetworkInterfaceInfo> &interfaces)
{
    ClientIdentity identity;
    for (const NetworkInterfaceInfo &interface : interfaces) {
        if (!interface.loopBack) {
            // The first non-loop-back interface wins even when it is down or has no hardware
            // address; in that case the MAC stays empty.
            identity.m_macAddress = interface.hardwareAddress;
            break;
        }
    }
    const QHostAddress localHost(QHostAddress::LocalHost);
    for (const NetworkInterfaceInfo &interface : interfaces) {
        if (!interface.up)
            continue;
        for (const QHostAddress &address : interface.addresses) {
            if (address.protocol() == QAbstractSocket::IPv4Protocol && address != localHost) {
                identity.m_ipAddress = address.toString();
                return identity;
            }
        }
    }
    return identity;
}
