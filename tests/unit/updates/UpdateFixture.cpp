/*
 * Builds the shared update-test environment: a conf.xml with client version 1.0.0 and the settings
 * store loaded from it, then a DeviceManager refreshed over either a recording binding or, with
 * withDevice false, a binding with empty entries. startServer writes the server's route
 * description into a private temporary directory and starts the server on it. servePackage writes
 * packages into that same directory.
 */
#include "UpdateFixture.h"

#include "SimulatedRizer.h"
#include "UpdatePackages.h"
#include "device/DeviceManager.h"
#include "device/devices_handler.h"
#include "net/ApiServer.h"
#include "platform/DeviceNotifier_Fake.h"
#include "profiles/ClientIdentity.h"
#include "profiles/ConfStore.h"

#include <QFile>
#include <QJsonDocument>

UpdateFixture::UpdateFixture(SimulatedRizer &rizer, bool withDevice)
{
    useConf("<?xml version=\"1.0\"?>\n<root>\n\t<client version=\"1.0.0\" />\n</root>\n");
    devices_handler *handler = withDevice ? rizer.newHandler() : new devices_handler(RizerEntries());
    // The reset comes after newHandler, whose first call loads the simulator, so each fixture
    // starts from the simulator's initial state.
    rizer.control(QStringLiteral("reset"));
    devices = std::make_unique<DeviceManager>(handler, new FakeDeviceNotifier);
    devices->refresh();
}

UpdateFixture::~UpdateFixture() = default;

void UpdateFixture::useConf(const QByteArray &text)
{
    dir.write(QStringLiteral("Resources/profiles/conf.xml"), text);
    conf = std::make_unique<ConfStore>();
    conf->load(ClientIdentity::fromInterfaces({}));
}

bool UpdateFixture::startServer(const QJsonObject &routes)
{
    const QString description = m_served.filePath(QStringLiteral("server.json"));
    QFile file(description);
    // If the description cannot be written, the server is not started.
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(QJsonObject{{QStringLiteral("filesDir"), QStringLiteral(".")},
                                         {QStringLiteral("routes"), routes}})
                   .toJson());
    file.close();
    if (!server.start({QStringLiteral("-d"), description}))
        return false;
    // Called only after a successful start, because baseUrl belongs to the running server.
    setApiServer(server.baseUrl());
    return true;
}

QString UpdateFixture::servePackage(const QString &name, const QMap<QString, QByteArray> &files, const QString &version)
{
    UpdatePackages::write(m_served.filePath(name), files, version);
    return QStringLiteral("${base}/files/") + name;
}
