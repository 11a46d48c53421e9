/*
 * Turns a run of raw sample bytes into one fixed-size block, then that block into the bytes that
 * travel. fillblock() copies the data and swaps its pairs on request; encodeblock() lays out the
 * integers byte by byte, so the machine's own byte order has no effect.
 */
#include "block.h"

#include <algorithm>
#include <cstring>

namespace fennick {

void swapbuf(unsigned char* bytes, std::size_t count)
{
    // Written as i + 1 < count because count - 1 would wrap round for a count of 0.
    for (std::size_t i = 0; i + 1 < count; i += 2) {
        std::swap(bytes[i], bytes[i + 1]);
    }
}

qip_xfer_rec fillblock(const unsigned char* data, std::size_t count, const StreamFormat& format)
{
    qip_xfer_rec block{};
    // Clamped before totbytes and the copy use it, so a larger count is cut to 4000 and cannot
    // overrun buff.
    count = std::min(count, kBlockDataBytes);
    std::memcpy(block.magic, ".piq", 4);
    block.totbytes = static_cast<int32_t>(count);
    block.srate = format.srate;
    block.nbyte = format.nbyte;
    block.nchan = format.nchan;
    block.flags = 0;
    std::memcpy(block.buff, data, count);
    if (format.exchange) {
        swapbuf(block.buff, count);
    }
    return block;
}

namespace {

void putLittleEndian(unsigned char* at, int32_t value)
{
    // For example, 20000 (0x4E20) becomes the bytes 20 4E 00 00.
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<unsigned char>(bits >> (8 * i));
    }
}

}  // namespace

std::array<unsigned char, kBlockBytes> encodeblock(const qip_xfer_rec& block)
{
    std::array<unsigned char, kBlockBytes> wire{};
    std::memcpy(wire.data(), block.magic, 4);
    putLittleEndian(wire.data() + 4, block.totbytes);
    putLittleEndian(wire.data() + 8, block.srate);
    putLittleEndian(wire.data() + 12, block.nbyte);
    putLittleEndian(wire.data() + 16, block.nchan);
    putLittleEndian(wire.data() + 20, block.flags);
    std::memcpy(wire.data() + kBlockHeaderBytes, block.buff, kBlockDataBytes);
    return wire;
}

}  // namespace fennick
