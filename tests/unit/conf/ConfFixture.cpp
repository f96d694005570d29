/*
 * Sets up a ConfStore for configuration tests, loaded inside a temporary application directory
 * that can first be seeded with a fixture from tests/fixtures/conf. The store loads under a fixed
 * client identity built from one ethernet interface with a known MAC address and IP address.
 */
#include "ConfFixture.h"

const QString ConfFixture::kMac = QStringLiteral("02:00:00:AA:BB:CC");
const QString ConfFixture::kIp = QStringLiteral("192.0.2.7");

ConfFixture::ConfFixture(const QString &fixture)
{
    // The fixture has to be written before the store loads; an empty name writes no file at all.
    if (!fixture.isEmpty())
        dir.write(QLatin1String(kConfPath), fixtureBytes(QStringLiteral("conf/") + fixture));
    store = std::make_unique<ConfStore>();
    store->load(identity());
}

ClientIdentity ConfFixture::identity()
{
    NetworkInterfaceInfo ethernet;
    ethernet.hardwareAddress = kMac;
    ethernet.addresses = {QHostAddress(kIp)};
    return ClientIdentity::fromInterfaces({ethernet});
}
