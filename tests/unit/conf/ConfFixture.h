#pragma once

#include "TestDirs.h"
#include "profiles/ClientIdentity.h"
#include "profiles/ConfStore.h"

#include <QByteArray>
#include <QString>

#include <memory>

// A temporary application directory whose conf.xml is a copy of a fixture (or absent), and a
// store loaded from it with a known identity.
struct ConfFixture {
    static constexpr const char *kConfPath = "Resources/profiles/conf.xml";
    static const QString kMac;
    static const QString kIp;

    // fixture: a name in tests/fixtures/conf/, or empty for "no conf.xml at all".
    explicit ConfFixture(const QString &fixture);

    QByteArray bytesOnDisk() const { return dir.read(QLatin1String(kConfPath)); }
    static ClientIdentity identity();

    TempAppDir dir;
    std::unique_ptr<ConfStore> store;
};
