#pragma once

#include "LogCapture.h"
#include "TestDirs.h"
#include "VendorServerProcess.h"

#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

class ConfStore;
class DeviceManager;
class SimulatedRizer;

// What every update test stands on: a temporary application directory with a conf.xml
// (client version 1.0.0), the settings store, a device manager over the simulated library (one
// keyboard, VK870-0001 with firmware 1.2.0), the log, and a local vendor server whose API answers
// come from `routes` and whose files lie in files().
class UpdateFixture
{
public:
    explicit UpdateFixture(SimulatedRizer &rizer, bool withDevice = true);
    ~UpdateFixture();

    // Replaces conf.xml and loads the store from it again.
    void useConf(const QByteArray &text);
    // Starts the vendor server with these routes (path -> route object) and points the client at it.
    bool startServer(const QJsonObject &routes);
    // An update package of these files (name -> bytes) below the served files; returns its URL as
    // a reply names it ("${base}/files/NAME", the server puts in its own address).
    QString servePackage(const QString &name, const QMap<QString, QByteArray> &files,
                         const QString &version = QStringLiteral("2.0.0"));

    TempAppDir dir;
    LogCapture log;
    std::unique_ptr<ConfStore> conf;
    std::unique_ptr<DeviceManager> devices;
    VendorServerProcess server;

private:
    QTemporaryDir m_served;
};
