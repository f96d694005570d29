/*
 * Gathers processor and kernel facts once, through CPUID, sysconf and uname, into a SystemFacts
 * value that the crash path can copy into the dump.
 */
#include "platform/crash/SystemFacts.h"

#include "platform/crash/FixedText.h"

#include <cpuid.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

// "6.1.0-18-amd64" → 6, 1, 0
void parseRelease(const char *release, uint32_t *parts, int count)
{
    for (int i = 0; i < count; ++i) {
        uint32_t value = 0;
        while (*release >= '0' && *release <= '9')
            value = value * 10 + uint32_t(*release++ - '0');
        parts[i] = value;
        // Any character other than a dot ends parsing; "5.15" gives 5 and 15, and the third part
        // keeps its initial 0.
        if (*release != '.')
            break;
        ++release;
    }
}

} // namespace

SystemFacts SystemFacts::collect()
{
    SystemFacts facts;
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(0, &eax, &ebx, &ecx, &edx)) {
        // The register order ebx, edx, ecx lays out the 12-byte vendor string.
        facts.vendorId[0] = ebx;
        facts.vendorId[1] = edx;
        facts.vendorId[2] = ecx;
    }
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
        facts.versionInformation = eax;
        facts.featureInformation = edx;
        // Example: eax 0x000906EA gives stepping 0xA, model 0xE and family 6. Family 6 adds
        // extended model 9, so the level is 6 and the revision is 0x9E0A.
        uint32_t family = (eax >> 8) & 0xf;
        uint32_t model = (eax >> 4) & 0xf;
        if (family == 0xf)
            family += (eax >> 20) & 0xff;
        if (family >= 0x6)
            model |= ((eax >> 16) & 0xf) << 4;
        facts.processorLevel = uint16_t(family);
        facts.processorRevision = uint16_t(model << 8 | (eax & 0xf));
    }
    if (__get_cpuid(0x80000001, &eax, &ebx, &ecx, &edx))
        facts.amdExtendedFeatures = edx;

    const long processors = ::sysconf(_SC_NPROCESSORS_ONLN);
    // Clamped to 1..255 to fit the byte field, which also covers sysconf failing with -1.
    facts.processorCount = uint8_t(processors > 255 ? 255 : (processors < 1 ? 1 : processors));

    utsname names;
    if (::uname(&names) == 0) {
        uint32_t parts[3] = {};
        parseRelease(names.release, parts, 3);
        facts.kernelMajor = parts[0];
        facts.kernelMinor = parts[1];
        facts.kernelPatch = parts[2];
        FixedText description(facts.description, sizeof facts.description);
        description.append(names.sysname).append(" ").append(names.release).append(" ");
        description.append(names.version).append(" ").append(names.machine);
    }
    return facts;
}
