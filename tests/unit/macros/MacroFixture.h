#pragma once

#include "TestDirs.h"
#include "device/KeyMapLoader.h"
#include "device/devices_handler.h"
#include "profiles/ConfStore.h"
#include "profiles/ProfileCache.h"

#include <memory>

// A temporary application directory with tests/fixtures/macros/conf-macros.xml as conf.xml, the
// OTHERKB view's configuration.xml, a profile cache, and a binding whose HID scan lists the
// other makers' devices of conf-macros.xml and one of the maker's own (2F4A0870).
struct MacroFixture {
    static const QStringList kHidPaths;
    static const QString kOtherKeyboard; // hardware ID of the OTHERKB keyboard

    MacroFixture();

    QString confBytes() const;

    TempAppDir dir;
    ConfStore conf;
    ProfileCache profiles;
    devices_handler devices;
    KeyMapLoader loader;
};
