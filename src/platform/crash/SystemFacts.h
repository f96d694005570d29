#pragma once

#include <cstdint>

// What the dump tells about the machine: processor and kernel. Collected when the handler is
// installed, since the crash path cannot ask for all of it safely.
struct SystemFacts {
    uint16_t processorLevel = 0;    // family
    uint16_t processorRevision = 0; // model << 8 | stepping
    uint8_t processorCount = 0;
    uint32_t vendorId[3] = {};
    uint32_t versionInformation = 0;
    uint32_t featureInformation = 0;
    uint32_t amdExtendedFeatures = 0;
    uint32_t kernelMajor = 0;
    uint32_t kernelMinor = 0;
    uint32_t kernelPatch = 0;
    // "Linux <release> <version> <machine>"
    char description[512] = {};

    static SystemFacts collect();
};
