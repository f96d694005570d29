// The library's exports: each one hands its call to the simulator.
#include "Simulator.h"

#include <type_traits>

// C linkage keeps the names unmangled, and default visibility exports them even when the library
// builds with hidden symbols by default.
#define RIZER_EXPORT extern "C" __attribute__((visibility("default")))

// The exports must match the call interface the client binds.
static_assert(std::is_same<decltype(&dcDevices), RizerDevicesFn>::value, "dcDevices");
// Each assertion compares the export's own pointer type with the client's typedef, so a changed
// parameter or return type stops the build.
static_assert(std::is_same<decltype(&dcRead), RizerReadFn>::value, "dcRead");
static_assert(std::is_same<decltype(&dcWrite), RizerWriteFn>::value, "dcWrite");
static_assert(std::is_same<decltype(&dcReset), RizerResetFn>::value, "dcReset");
static_assert(std::is_same<decltype(&dcBornRom), RizerBornRomFn>::value, "dcBornRom");
static_assert(std::is_same<decltype(&dcCheckRom), RizerCheckRomFn>::value, "dcCheckRom");
static_assert(std::is_same<decltype(&dconDeviceData), RizerOnDeviceDataFn>::value, "dconDeviceData");

// Any export can be the first call into the library; whichever comes first sets up the simulator
// singleton.
RIZER_EXPORT int32_t dcDeviceExist(const char16_t *hardwareId)
{
    return Simulator::instance().deviceExist(hardwareId);
}

// The usage filter is unnamed and not passed on, so every filter value yields the same device
// list.
RIZER_EXPORT int32_t dcDevices(RizerUsageFilter, uint8_t *list, int32_t listSize)
{
    return Simulator::instance().devices(list, listSize);
}

RIZER_EXPORT int32_t dcOnDeviceEvent(RizerEventCallback *cell)
{
    return Simulator::instance().setEventCallback(cell);
}

// The second string parameter is dropped; only hardwareId, magic and the callback cell reach the
// simulator.
RIZER_EXPORT int32_t dconDeviceData(const char16_t *hardwareId, const char16_t *, int32_t magic,
                                    RizerDataCallback *cell)
{
    return Simulator::instance().setDataCallback(hardwareId, magic, cell);
}

// Only magic reaches the simulator, with the export's name as the key under which the call is
// counted.
RIZER_EXPORT int32_t dcAsk(const char16_t *, const char16_t *, int32_t magic, uint8_t *, int32_t, int32_t)
{
    return Simulator::instance().unused("dcAsk", magic);
}

// The uint16_t and trailing int32_t are ignored; status is forwarded for the simulator to fill,
// and the name separates this call from dcRebootRom.
RIZER_EXPORT int32_t dcReset(const char16_t *hardwareId, const char16_t *, int32_t magic, uint16_t, uint8_t *status,
                             int32_t)
{
    return Simulator::instance().resetIntoBoot("dcReset", hardwareId, magic, status);
}

// Same pattern as dcAsk: only magic and the export's name are passed.
RIZER_EXPORT int32_t dcNotify(const char16_t *, const char16_t *, int32_t magic, uint8_t *, int32_t, int32_t)
{
    return Simulator::instance().unused("dcNotify", magic);
}

// Buffer, size and address pass through unchanged; the second string is ignored.
RIZER_EXPORT int32_t dcRead(const char16_t *hardwareId, const char16_t *, int32_t magic, uint8_t *buffer,
                            int32_t size, int32_t address)
{
    return Simulator::instance().readMemory(hardwareId, magic, buffer, size, address);
}

RIZER_EXPORT int32_t dcWrite(const char16_t *hardwareId, const char16_t *, int32_t magic, const uint8_t *buffer,
                             int32_t size, int32_t address)
{
    return Simulator::instance().writeMemory(hardwareId, magic, buffer, size, address);
}

// Property reads take the same shape as dcRead, with property in place of address.
RIZER_EXPORT int32_t dcReadProp(const char16_t *hardwareId, const char16_t *, int32_t magic, uint8_t *buffer,
                                int32_t size, int32_t property)
{
    return Simulator::instance().readProp(hardwareId, magic, buffer, size, property);
}

RIZER_EXPORT int32_t dcWriteProp(const char16_t *hardwareId, const char16_t *, int32_t magic,
                                 const uint8_t *buffer, int32_t size, int32_t property)
{
    return Simulator::instance().writeProp(hardwareId, magic, buffer, size, property);
}

// Same pattern as dcAsk: only magic and the export's name are passed.
RIZER_EXPORT int32_t dcScriptOut(const char16_t *, const char16_t *, int32_t magic, uint8_t *, int32_t, int32_t)
{
    return Simulator::instance().unused("dcScriptOut", magic);
}

RIZER_EXPORT int32_t dcRebootRom(const char16_t *hardwareId, const char16_t *, int32_t magic)
{
    // There is no status out-parameter here, so the shared reset path must accept a null status.
    return Simulator::instance().resetIntoBoot("dcRebootRom", hardwareId, magic, nullptr);
}

RIZER_EXPORT int32_t dcFinishUpdateRom(const char16_t *hardwareId, const char16_t *, int32_t magic)
{
    return Simulator::instance().finishUpdateRom(hardwareId, magic);
}

// Length and check are forwarded as unsigned values without conversion.
RIZER_EXPORT int32_t dcCheckRom(const char16_t *hardwareId, const char16_t *, int32_t magic, uint32_t length,
                                uint32_t check)
{
    return Simulator::instance().checkRom(hardwareId, magic, length, check);
}

// Forwards one block of size bytes meant for the given offset.
RIZER_EXPORT int32_t dcBornRom(const char16_t *hardwareId, const char16_t *, int32_t magic, const uint8_t *block,
                               int32_t size, int32_t offset)
{
    return Simulator::instance().bornRom(hardwareId, magic, block, size, offset);
}

RIZER_EXPORT int32_t dcEraseRom(const char16_t *hardwareId, const char16_t *, int32_t magic)
{
    return Simulator::instance().eraseRom(hardwareId, magic);
}
