#pragma once
// The replay block: 24 header bytes and up to 4000 sample bytes, always sent as 4024 bytes.
//
// Lifecycle: the transfer fills one block per read of the input (fillblock), then hands the
// wire bytes (encodeblock) to the socket. Header integers go out little-endian on every host.

#include <array>
#include <cstddef>
#include <cstdint>

namespace fennick {

constexpr std::size_t kBlockHeaderBytes = 24;
constexpr std::size_t kBlockDataBytes = 4000;
constexpr std::size_t kBlockBytes = kBlockHeaderBytes + kBlockDataBytes;

struct qip_xfer_rec {
    char magic[4];     // '.', 'p', 'i', 'q'
    int32_t totbytes;  // sample bytes of buff that belong to the file (1..4000)
    int32_t srate;     // sampling rate in Hz
    int32_t nbyte;     // bytes per sample
    int32_t nchan;     // interleaved channels
    int32_t flags;     // always 0
    unsigned char buff[kBlockDataBytes];
};
static_assert(sizeof(qip_xfer_rec) == kBlockBytes);

struct StreamFormat {
    int32_t srate = 20000;
    int32_t nbyte = 2;
    int32_t nchan = 1;
    bool exchange = true;  // swap each byte pair (big-endian samples to little-endian)
};

// Exchanges bytes 0 and 1, 2 and 3, ... of the whole pairs below count; an odd last byte stays put.
void swapbuf(unsigned char* bytes, std::size_t count);

// Makes a block of `count` (1..4000) sample bytes: header filled, pairs exchanged when asked,
// everything after the data zero so that nothing of an earlier block goes out again.
qip_xfer_rec fillblock(const unsigned char* data, std::size_t count, const StreamFormat& format);

// The 4024 bytes of a block as they travel.
std::array<unsigned char, kBlockBytes> encodeblock(const qip_xfer_rec& block);

}  // namespace fennick
