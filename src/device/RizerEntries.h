#pragma once

#include "device/rizer_api.h"

// The device library's entries as the binding resolves them, in resolving order. An entry is
// null when the library did not load or lacks that export; each operation then gives its empty
// result. Tests fill the table with fakes instead of loading a library.
struct RizerEntries {
    RizerDeviceExistFn dcDeviceExist = nullptr;
    RizerDevicesFn dcDevices = nullptr;
    RizerOnDeviceEventFn dcOnDeviceEvent = nullptr;
    RizerOnDeviceDataFn dconDeviceData = nullptr;
    RizerAskFn dcAsk = nullptr;
    RizerResetFn dcReset = nullptr;
    RizerNotifyFn dcNotify = nullptr;
    RizerReadFn dcRead = nullptr;
    RizerWriteFn dcWrite = nullptr;
    RizerReadFn dcReadProp = nullptr;
    RizerWriteFn dcWriteProp = nullptr;
    RizerScriptOutFn dcScriptOut = nullptr;
    RizerRomFn dcRebootRom = nullptr;
    RizerRomFn dcFinishUpdateRom = nullptr;
    RizerCheckRomFn dcCheckRom = nullptr;
    RizerBornRomFn dcBornRom = nullptr;
    RizerRomFn dcEraseRom = nullptr;
};
