/* The call interface of the device library "rizer" (librizer.so beside the executable).
 * Shared by the client's binding and by the simulator in sim/rizer, so both sides agree on
 * argument order, record layouts and sizes. Plain C so either side may be written in C. */
#pragma once

#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#if defined(_WIN32)
#define RIZER_CALL __stdcall
#else
#define RIZER_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Third argument of every per-device call. */
#define RIZER_MAGIC 0x1016

/* Result of every call that reports one: 0 means done. */
#define RIZER_OK 0

/* One read or write moves at most this many bytes. */
#define RIZER_TRANSFER_SIZE 2048
/* The firmware image is written in chunks of at most this many bytes. */
#define RIZER_FIRMWARE_CHUNK 2000

#define RIZER_MAX_DEVICES 20
#define RIZER_USAGE_PAIRS 20
#define RIZER_DEVICE_ID_SIZE 40
#define RIZER_VERSION_SIZE 17
#define RIZER_SN_SIZE 14
#define RIZER_MASK_SIZE 2
#define RIZER_WIDE_TEXT_UNITS 255

/* HardwareID of a device waiting in its boot loader for a new firmware image. */
#define RIZER_BOOT_DEVICE u"HID\\Vid_04d9&Pid_b0d2"

#pragma pack(push, 1)

/* One attached device in the list that dcDevices fills. The 8-bit texts end at the first NUL or
 * at the end of their field; the UTF-16 texts are NUL-terminated. Integers are little-endian. */
typedef struct RizerListEntry {
    char deviceId[RIZER_DEVICE_ID_SIZE];
    char version[RIZER_VERSION_SIZE];
    char sn[RIZER_SN_SIZE];
    char mask[RIZER_MASK_SIZE];
    uint32_t vendorId;
    uint32_t productId;
    uint8_t reserved[1004];
    char16_t devicePath[RIZER_WIDE_TEXT_UNITS];
    char16_t hardwareId[RIZER_WIDE_TEXT_UNITS];
} RizerListEntry;

typedef struct RizerDeviceList {
    uint16_t count; /* valid entries, 0-20 */
    RizerListEntry entries[RIZER_MAX_DEVICES];
} RizerDeviceList;

/* Which HID collections dcDevices reports: (usage, usage page) pairs, unused pairs (0, 0). */
typedef struct RizerUsagePair {
    uint16_t usage;
    uint16_t usagePage;
} RizerUsagePair;

typedef struct RizerUsageFilter {
    RizerUsagePair pairs[RIZER_USAGE_PAIRS];
} RizerUsageFilter;

#pragma pack(pop)

#define RIZER_LIST_ENTRY_SIZE 2105
#define RIZER_LIST_BUFFER_SIZE 42102

#ifdef __cplusplus
static_assert(sizeof(RizerListEntry) == RIZER_LIST_ENTRY_SIZE, "list entry layout");
static_assert(sizeof(RizerDeviceList) == RIZER_LIST_BUFFER_SIZE, "list buffer layout");
static_assert(sizeof(RizerUsageFilter) == 80, "usage filter layout");
#else
_Static_assert(sizeof(RizerListEntry) == RIZER_LIST_ENTRY_SIZE, "list entry layout");
_Static_assert(sizeof(RizerDeviceList) == RIZER_LIST_BUFFER_SIZE, "list buffer layout");
_Static_assert(sizeof(RizerUsageFilter) == 80, "usage filter layout");
#endif

/* Callbacks; both return 1. The event's low 16 bits are the event code (1 = a device arrived). */
typedef unsigned char(RIZER_CALL *RizerEventCallback)(uint32_t event);
/* data points at a pointer to the report bytes; they are valid during the call only. */
typedef unsigned char(RIZER_CALL *RizerDataCallback)(const uint8_t **data, uint32_t length);

/* The exports, in the order the client resolves them. Per-device calls begin with the
 * HardwareID, a second text (empty, except the DevicePath for dconDeviceData) and RIZER_MAGIC. */
typedef int32_t(RIZER_CALL *RizerDeviceExistFn)(const char16_t *hardwareId); /* 0 = present */
typedef int32_t(RIZER_CALL *RizerDevicesFn)(RizerUsageFilter filter, uint8_t *list, int32_t listSize);
typedef int32_t(RIZER_CALL *RizerOnDeviceEventFn)(RizerEventCallback *cell);
typedef int32_t(RIZER_CALL *RizerOnDeviceDataFn)(const char16_t *hardwareId, const char16_t *devicePath,
                                                  int32_t magic, RizerDataCallback *cell);
/* dcAsk, dcNotify and dcScriptOut are resolved but the client never calls them. */
typedef int32_t(RIZER_CALL *RizerAskFn)(const char16_t *hardwareId, const char16_t *unused, int32_t magic,
                                         uint8_t *buffer, int32_t size, int32_t value);
typedef int32_t(RIZER_CALL *RizerResetFn)(const char16_t *hardwareId, const char16_t *unused, int32_t magic,
                                           uint16_t mode, uint8_t *status, int32_t zero);
typedef int32_t(RIZER_CALL *RizerNotifyFn)(const char16_t *hardwareId, const char16_t *unused, int32_t magic,
                                            uint8_t *buffer, int32_t size, int32_t value);
/* size bytes at the memory address or of the property: reads fill buffer, writes take it. */
typedef int32_t(RIZER_CALL *RizerReadFn)(const char16_t *hardwareId, const char16_t *unused, int32_t magic,
                                          uint8_t *buffer, int32_t size, int32_t addressOrProperty);
typedef int32_t(RIZER_CALL *RizerWriteFn)(const char16_t *hardwareId, const char16_t *unused, int32_t magic,
                                           const uint8_t *buffer, int32_t size, int32_t addressOrProperty);
typedef int32_t(RIZER_CALL *RizerScriptOutFn)(const char16_t *hardwareId, const char16_t *unused,
                                               int32_t magic, uint8_t *buffer, int32_t size, int32_t value);
typedef int32_t(RIZER_CALL *RizerRomFn)(const char16_t *hardwareId, const char16_t *unused, int32_t magic);
typedef int32_t(RIZER_CALL *RizerCheckRomFn)(const char16_t *hardwareId, const char16_t *unused,
                                              int32_t magic, uint32_t length, uint32_t check);
typedef int32_t(RIZER_CALL *RizerBornRomFn)(const char16_t *hardwareId, const char16_t *unused, int32_t magic,
                                             const uint8_t *block, int32_t size, int32_t offset);

int32_t RIZER_CALL dcDeviceExist(const char16_t *hardwareId);
int32_t RIZER_CALL dcDevices(RizerUsageFilter filter, uint8_t *list, int32_t listSize);
int32_t RIZER_CALL dcOnDeviceEvent(RizerEventCallback *cell);
int32_t RIZER_CALL dconDeviceData(const char16_t *hardwareId, const char16_t *devicePath, int32_t magic,
                                  RizerDataCallback *cell);
int32_t RIZER_CALL dcAsk(const char16_t *hardwareId, const char16_t *unused, int32_t magic, uint8_t *buffer,
                         int32_t size, int32_t value);
int32_t RIZER_CALL dcReset(const char16_t *hardwareId, const char16_t *unused, int32_t magic, uint16_t mode,
                           uint8_t *status, int32_t zero);
int32_t RIZER_CALL dcNotify(const char16_t *hardwareId, const char16_t *unused, int32_t magic, uint8_t *buffer,
                            int32_t size, int32_t value);
int32_t RIZER_CALL dcRead(const char16_t *hardwareId, const char16_t *unused, int32_t magic, uint8_t *buffer,
                          int32_t size, int32_t address);
int32_t RIZER_CALL dcWrite(const char16_t *hardwareId, const char16_t *unused, int32_t magic,
                           const uint8_t *buffer, int32_t size, int32_t address);
int32_t RIZER_CALL dcReadProp(const char16_t *hardwareId, const char16_t *unused, int32_t magic,
                              uint8_t *buffer, int32_t size, int32_t property);
int32_t RIZER_CALL dcWriteProp(const char16_t *hardwareId, const char16_t *unused, int32_t magic,
                               const uint8_t *buffer, int32_t size, int32_t property);
int32_t RIZER_CALL dcScriptOut(const char16_t *hardwareId, const char16_t *unused, int32_t magic,
                               uint8_t *buffer, int32_t size, int32_t value);
int32_t RIZER_CALL dcRebootRom(const char16_t *hardwareId, const char16_t *unused, int32_t magic);
int32_t RIZER_CALL dcFinishUpdateRom(const char16_t *hardwareId, const char16_t *unused, int32_t magic);
int32_t RIZER_CALL dcCheckRom(const char16_t *hardwareId, const char16_t *unused, int32_t magic,
                              uint32_t length, uint32_t check);
int32_t RIZER_CALL dcBornRom(const char16_t *hardwareId, const char16_t *unused, int32_t magic,
                             const uint8_t *block, int32_t size, int32_t offset);
int32_t RIZER_CALL dcEraseRom(const char16_t *hardwareId, const char16_t *unused, int32_t magic);

#ifdef __cplusplus
}
#endif
