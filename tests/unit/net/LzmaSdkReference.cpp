/*
 * Wraps the SDK's one-call `LzmaEncode` and `LzmaDecode` around `QByteArray` buffers. Both calls
 * share one allocator built on `malloc`/`free`, whose state pointer is unused. `encode` sizes its
 * output generously and then trims it to what the encoder wrote. `decode` expects a fixed output
 * size and treats a short result as an error.
 */
#include "LzmaSdkReference.h"

extern "C" {
#include <lzma/LzmaDec.h>
#include <lzma/LzmaEnc.h>
}

#include <cstdlib>

namespace {

void *allocate(void *, size_t size)
{
    return std::malloc(size);
}

void release(void *, void *address)
{
    std::free(address);
}

// One allocator serves the encoder's main and big allocations and the decoder.
ISzAlloc g_alloc = {allocate, release};

} // namespace

namespace LzmaSdkReference {

int encode(const QByteArray &payload, bool endMarker, QByteArray *properties, QByteArray *stream)
{
    CLzmaEncProps props;
    LzmaEncProps_Init(&props);
    props.level = 5;
    props.dictSize = 1 << 24;
    props.lc = 3;
    props.lp = 0;
    props.pb = 2;
    props.fb = 32;
    props.numThreads = 1;
    // Headroom for incompressible input: a 1000-byte payload reserves 1000 + 500 + 4096 = 5596
    // bytes. `LzmaEncode` reports the bytes really written in `streamSize`, and the resize below
    // trims to them.
    stream->resize(payload.size() + payload.size() / 2 + 4096);
    properties->resize(LZMA_PROPS_SIZE);
    SizeT streamSize = static_cast<SizeT>(stream->size());
    // In/out for the encoder: it holds the room available and comes back as the number of property
    // bytes written.
    SizeT propsSize = LZMA_PROPS_SIZE;
    const SRes res = LzmaEncode(reinterpret_cast<Byte *>(stream->data()), &streamSize,
                                reinterpret_cast<const Byte *>(payload.constData()), static_cast<SizeT>(payload.size()),
                                &props, reinterpret_cast<Byte *>(properties->data()), &propsSize, endMarker ? 1 : 0,
                                nullptr, &g_alloc, &g_alloc);
    stream->resize(static_cast<int>(streamSize));
    return res;
}

int decode(const QByteArray &properties, const QByteArray &stream, int size, QByteArray *out)
{
    // The caller must know the exact unpacked size. `outSize` comes back as the bytes actually
    // produced.
    out->resize(size);
    SizeT outSize = static_cast<SizeT>(size);
    SizeT inSize = static_cast<SizeT>(stream.size());
    ELzmaStatus status;
    const SRes res = LzmaDecode(reinterpret_cast<Byte *>(out->data()), &outSize,
                                reinterpret_cast<const Byte *>(stream.constData()), &inSize,
                                reinterpret_cast<const Byte *>(properties.constData()), LZMA_PROPS_SIZE, LZMA_FINISH_END,
                                &status, &g_alloc);
    // The SDK can return `SZ_OK` with fewer bytes than asked. Reporting that as
    // `SZ_ERROR_INPUT_EOF` keeps a truncated stream from passing as success.
    if (res == SZ_OK && static_cast<int>(outSize) != size)
        return SZ_ERROR_INPUT_EOF;
    return res;
}

} // namespace LzmaSdkReference
