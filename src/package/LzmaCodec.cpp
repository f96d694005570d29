/*
 * Wraps liblzma's raw LZMA1 coder for the package container's stream, whose properties and
 * uncompressed size are stored apart from it. decode rebuilds an LZMA1EXT filter from the stored
 * properties, caps its dictionary by the output size and fills a buffer sized in advance, in steps
 * when a progress callback wants to read what is decoded so far. encode fixes all options and
 * writes into an area of a given maximum. Both run through runRaw, and fromLzma turns liblzma's
 * return codes into LzmaCodec::Result values.
 */
#include "package/LzmaCodec.h"

#include <lzma.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

constexpr uint32_t kDictionarySize = 16u * 1024 * 1024;

// LZMA_OK and LZMA_STREAM_END both become Ok, so callers that need the stream's end test for it
// first. Unlisted codes such as LZMA_BUF_ERROR become Failed, which is why decode and encode
// handle LZMA_BUF_ERROR themselves.
LzmaCodec::Result fromLzma(lzma_ret ret)
{
    switch (ret) {
    case LZMA_OK:
    case LZMA_STREAM_END: return LzmaCodec::Ok;
    case LZMA_MEM_ERROR:
    case LZMA_MEMLIMIT_ERROR: return LzmaCodec::MemoryError;
    case LZMA_OPTIONS_ERROR: return LzmaCodec::Unsupported;
    case LZMA_DATA_ERROR:
    case LZMA_FORMAT_ERROR: return LzmaCodec::DataError;
    case LZMA_PROG_ERROR: return LzmaCodec::ParamError;
    default: return LzmaCodec::Failed;
    }
}

// Output handed to the decoder per step when someone watches the progress.
constexpr size_t kProgressStep = 4 * 1024 * 1024;

// Runs a raw coder set up with `filters` over whole buffers. With `progress`, the output is given
// out in steps and reported after each.
lzma_ret runRaw(bool encoding, const lzma_filter *filters, const uint8_t *in, size_t inSize, uint8_t *out,
                size_t outSize, size_t *inUsed, size_t *outUsed, const LzmaCodec::Progress &progress = {})
{
    // LZMA_STREAM_INIT starts avail_out at zero, so the loop can add each step to it.
    lzma_stream strm = LZMA_STREAM_INIT;
    lzma_ret ret = encoding ? lzma_raw_encoder(&strm, filters) : lzma_raw_decoder(&strm, filters);
    if (ret != LZMA_OK)
        return ret;
    strm.next_in = in;
    strm.avail_in = inSize;
    strm.next_out = out;
    size_t given = 0;
    do {
        // Example: 10 MiB of output with progress is given as 4, 4 and 2 MiB; without progress it
        // is given in one step. next_out advances as the coder writes, so adding to avail_out
        // opens the next part of the same buffer.
        const size_t step = progress ? std::min(kProgressStep, outSize - given) : outSize - given;
        strm.avail_out += step;
        given += step;
        ret = lzma_code(&strm, LZMA_FINISH);
        // Reported only after steps that did not fail; total_out counts the bytes written from the
        // buffer's start.
        if (progress && (ret == LZMA_OK || ret == LZMA_STREAM_END))
            progress(static_cast<qint64>(strm.total_out));
    } while (ret == LZMA_OK && given < outSize);
    *inUsed = inSize - strm.avail_in;
    *outUsed = static_cast<size_t>(strm.total_out);
    // Ended only after the counts have been read out of the stream.
    lzma_end(&strm);
    return ret;
}

} // namespace

namespace LzmaCodec {

Result decode(const char *properties, const char *stream, qint64 streamSize, qint64 size, QByteArray *out,
              const Progress &progress)
{
    out->clear();
    // QByteArray sizes are ints, so larger sizes are refused before anything is allocated, as are
    // negative ones.
    if (size < 0 || size > std::numeric_limits<int>::max() - 1 || streamSize < 0)
        return ParamError;

    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
    // With no allocator given, the options this allocates come from malloc, which is why they are
    // released with free after decoding.
    if (lzma_properties_decode(&filters[0], nullptr, reinterpret_cast<const uint8_t *>(properties),
                               PropertiesSize)
        != LZMA_OK)
        return Unsupported;
    // The properties decoder leaves the extended fields uninitialised: both are set here.
    auto *options = static_cast<lzma_options_lzma *>(filters[0].options);
    // The end marker is allowed, while the size set next lets the decoder stop at exactly that
    // many bytes when the stream has none.
    options->ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
    lzma_set_ext_size(*options, static_cast<uint64_t>(size));
    // No match reaches further back than the output's start, so a dictionary larger than the
    // output decodes the same: the header may not make the decoder allocate gigabytes.
    options->dict_size = static_cast<uint32_t>(
        std::min<uint64_t>(options->dict_size, std::max<uint64_t>(static_cast<uint64_t>(size), LZMA_DICT_SIZE_MIN)));

    // For the cap above: a header dictionary of 64 MiB with a size of 100 becomes max(100, 4096) =
    // 4096 bytes; with a size of 20 MiB it becomes 20 MiB.
    out->resize(static_cast<int>(size));
    size_t inUsed = 0;
    size_t outUsed = 0;
    const lzma_ret ret = runRaw(false, filters, reinterpret_cast<const uint8_t *>(stream),
                                static_cast<size_t>(streamSize), reinterpret_cast<uint8_t *>(out->data()),
                                static_cast<size_t>(size), &inUsed, &outUsed, progress);
    free(filters[0].options);

    // Success needs both the stream's end and every declared byte.
    if (ret == LZMA_STREAM_END && outUsed == static_cast<size_t>(size))
        return Ok;
    out->clear();
    // The decoder still wanted to go on: with all input used the stream is short; with input left
    // over, the stream does not end at the declared size.
    if (ret == LZMA_OK || ret == LZMA_BUF_ERROR)
        return inUsed == static_cast<size_t>(streamSize) ? InputEnded : DataError;
    // A stream that ended before filling the declared size is corrupt.
    return ret == LZMA_STREAM_END ? DataError : fromLzma(ret);
}

Result encode(const QByteArray &payload, qint64 maxStreamSize, QByteArray *properties, QByteArray *stream)
{
    lzma_options_lzma options;
    // The preset fills the fields not set below; a nonzero return means it could not be used.
    if (lzma_lzma_preset(&options, 5))
        return ParamError;
    options.dict_size = kDictionarySize;
    options.lc = 3;
    options.lp = 0;
    options.pb = 2;
    options.nice_len = 32;
    options.ext_flags = 0; // no end marker: the size is stored beside the stream
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};

    // Written from the same options, so decode rebuilds exactly this coder.
    properties->resize(PropertiesSize);
    if (lzma_properties_encode(&filters[0], reinterpret_cast<uint8_t *>(properties->data())) != LZMA_OK)
        return Unsupported;

    // Without progress, runRaw gives this whole area at once, so an OK or buffer error afterwards
    // means it ran out of room.
    stream->resize(static_cast<int>(maxStreamSize));
    size_t inUsed = 0;
    size_t outUsed = 0;
    const lzma_ret ret = runRaw(true, filters, reinterpret_cast<const uint8_t *>(payload.constData()),
                                static_cast<size_t>(payload.size()), reinterpret_cast<uint8_t *>(stream->data()),
                                static_cast<size_t>(maxStreamSize), &inUsed, &outUsed);
    if (ret != LZMA_STREAM_END) {
        stream->clear();
        return ret == LZMA_OK || ret == LZMA_BUF_ERROR ? OutputFull : fromLzma(ret);
    }
    // Shrunk to the bytes actually produced.
    stream->resize(static_cast<int>(outUsed));
    return Ok;
}

} // namespace LzmaCodec
