/*
 * Uses the four buffers as a ring: Write fills the one at current_, queues it and steps on, while
 * Done counts the returned ones. The open_ flag guards Open, Write, Stop and Close, so repeated
 * calls do nothing.
 */
#include "memplay.h"

#include "platform/messagebox.h"

#include <QObject>

#include <algorithm>
#include <cstring>

namespace muffeo {

CMemPlay::CMemPlay()
{
    for (int i = 0; i < kBuffers; ++i) {
        data_[i].assign(kBufferBytes, 0);
        headers_[i].data = data_[i].data();
        headers_[i].bytes = kBufferBytes;
    }
}

CMemPlay::~CMemPlay() { Stop(); }

int CMemPlay::Open(QObject* window, int rate)
{
    if (open_)
        return 0;
    // Completions that arrive while closed still lower queued_, even below zero, so each opening
    // starts the count afresh.
    current_ = 0;
    queued_ = 0;
    if (!device_.open(rate, 1, 16, platform::WaveDelivery::toObject(window))) {
        platform::messageBox(QStringLiteral("Failed to open replay device"), {}, platform::mb::IconExclamation);
        return 0;
    }
    open_ = 1;
    openSession_ = device_.session();
    InitHeaders(2);
    return 1;
}

void CMemPlay::InitHeaders(int blockAlign)
{
    // Rounds down to whole sample frames; with 2-byte frames all 32000 bytes remain.
    bufferBytes_ = kBufferBytes - kBufferBytes % blockAlign;
    for (int i = 0; i < kBuffers; ++i) {
        headers_[i] = platform::WaveBuffer{};
        headers_[i].data = data_[i].data();
        headers_[i].bytes = std::uint32_t(bufferBytes_);
    }
}

int CMemPlay::Write(const std::int16_t* samples, int bytes)
{
    if (!open_)
        return 0;
    // A longer block is cut: of 40000 bytes 32000 are queued, and the return value says so.
    const int n = std::min(bytes, bufferBytes_);
    if (n <= 0)
        return n;
    platform::WaveBuffer& header = headers_[current_];
    if (queued_ >= kBuffers || (header.flags & platform::WaveBuffer::Queued))
        return 0;  // every buffer is still with the device
    std::memcpy(header.data, samples, std::size_t(n));
    header.bytes = std::uint32_t(n);
    header.bytesUsed = 0;
    if (!device_.write(&header)) {
        Stop();
        return 0;
    }
    ++queued_;
    current_ = (current_ + 1) % kBuffers;
    return n;
}

void CMemPlay::Done()
{
    // The count reaches zero only when returned buffers are not refilled, and replay then ends by
    // itself.
    if (--queued_ <= 0)
        Close();
}

void CMemPlay::Stop()
{
    if (!open_)
        return;
    device_.reset();
    Close();
}

void CMemPlay::Close()
{
    if (!open_)
        return;
    device_.close();
    open_ = 0;
}

bool CMemPlay::Belongs(const platform::WaveCompletion& completion) const
{
    return !open_ || completion.session == openSession_;
}

}  // namespace muffeo
