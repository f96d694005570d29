#include "platform/crash/ProcessMemory.h"

#include <algorithm>
#include <sys/uio.h>

namespace ProcessMemory {

size_t read(pid_t pid, uint64_t address, void *buffer, size_t size)
{
    // Page by page, so that one unreadable page only cuts the range short there.
    constexpr uint64_t pageSize = 4096;
    size_t done = 0;
    while (done < size) {
        const uint64_t at = address + done;
        const size_t chunk = size_t(std::min<uint64_t>(size - done, pageSize - at % pageSize));
        iovec local = {static_cast<char *>(buffer) + done, chunk};
        iovec remote = {reinterpret_cast<void *>(at), chunk};
        const ssize_t got = ::process_vm_readv(pid, &local, 1, &remote, 1, 0);
        if (got <= 0)
            break;
        done += size_t(got);
        if (size_t(got) < chunk)
            break;
    }
    return done;
}

} // namespace ProcessMemory
