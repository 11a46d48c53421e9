#pragma once
// What capture and replay queues share: the open and close sequence around a device, the queue
// of caller-owned buffers, and how a buffer comes back (flags, session, completion).
//
// Locking: `mutex_` guards the queue and state; the device is opened and closed without it (a
// device's push or pull takes it); completions are pushed under it and drained after it.

#include "completionqueue.h"
#include "sounddevice.h"

#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>

namespace platform {

template <class Device>
class WaveQueue {
public:
    bool isOpen() const
    {
        std::lock_guard lock(mutex_);
        return open_;
    }
    std::uint64_t session() const { return cell_->current(); }
    SoundBackend backend() const { return backend_; }
    // Why the device stopped of itself while open ("" unless it did; cleared by the next open).
    std::string failure() const
    {
        std::lock_guard lock(mutex_);
        return failure_;
    }

    // Tests: the devices of later opens come from `factory` rather than the chosen backend.
    void setDeviceFactory(std::function<std::unique_ptr<Device>()> factory) { factory_ = std::move(factory); }

protected:
    WaveQueue() : cell_(std::make_shared<WaveSessionCell>()) {}
    ~WaveQueue() { cell_->bump(); }  // whatever is still on its way is stale now

    // Validates, starts a session and opens a device of the chosen backend. `prepare` runs under
    // the lock before the device starts; `openDevice` opens it.
    template <class Prepare, class OpenDevice>
    bool openQueue(const StreamFormat& format, WaveDelivery delivery, std::string& error,
                   Prepare prepare, OpenDevice openDevice)
    {
        constexpr bool capture = std::is_same_v<Device, CaptureDevice>;
        if (isOpen()) {
            error = capture ? "the input device is already open" : "the output device is already open";
            return false;
        }
        if (!supportedFormat(format)) {
            error = "unsupported format: " + std::to_string(format.rate) + " Hz, " + std::to_string(format.channels) +
                    " channels, " + std::to_string(format.bits) + " bits";
            return false;
        }
        const bool forWindow = !delivery.receiver.isNull();
        releaseFailedDevice();
        const SoundChoice choice = soundChoiceFor(capture);
        backend_ = choice.backend;
        std::unique_ptr<Device> device;
        if (factory_)
            device = factory_();
        else if constexpr (capture)
            device = makeCaptureDevice(choice);
        else
            device = makeReplayDevice(choice);
        completions_.setDelivery(std::move(delivery));
        {
            std::lock_guard lock(mutex_);
            format_ = format;
            failure_.clear();
            forWindow_ = forWindow;
            cell_->bump();
            prepare();
        }
        if (!openDevice(*device)) {
            // A window's message says only that the device failed: its reason goes here. Callers
            // with a callback report on their own.
            if (forWindow)
                std::fprintf(stderr, "sound: cannot open the %s device: %s\n", capture ? "input" : "output",
                             error.c_str());
            return false;
        }
        std::lock_guard lock(mutex_);
        device_ = std::move(device);
        open_ = true;
        return true;
    }

    // Stops the device, hands every buffer back and marks the queue closed; `closedLocked` runs
    // under the lock at the end. False when not open (a device that failed is released then).
    template <class BeforeStop, class ClosedLocked>
    bool closeQueue(WaveCompletionKind kind, BeforeStop beforeStop, ClosedLocked closedLocked)
    {
        std::unique_ptr<Device> device;
        {
            std::lock_guard lock(mutex_);
            if (!open_) {
                device = std::move(failed_);
            } else {
                beforeStop();
                device = std::move(device_);
            }
        }
        if (!device)
            return false;
        device->close();  // no push or pull runs after this
        const std::string lost = device->failureAtClose();
        {
            std::lock_guard lock(mutex_);
            if (!open_)
                return false;  // it had failed: everything came back then
            handBackAll(kind);
            open_ = false;
            if (!lost.empty()) {  // it failed just as it closed: said as a failure that came first
                failure_ = lost;
                complete(nullptr, WaveCompletionKind::DeviceFailed, false);
            }
            closedLocked();
        }
        if (!lost.empty())
            sayFailed(lost);
        completions_.drain();
        return true;
    }

    // The sound layer's own line on a device that stopped of itself, for a window's device (a
    // window's message only says that it failed).
    void sayFailed(const std::string& why)
    {
        constexpr bool capture = std::is_same_v<Device, CaptureDevice>;
        bool forWindow = false;
        {
            std::lock_guard lock(mutex_);
            forWindow = forWindow_;
        }
        if (forWindow)
            std::fprintf(stderr, "sound: the %s device failed: %s\n", capture ? "input" : "output", why.c_str());
    }

    // The device stopped of itself (DeviceClient::deviceFailed, on a thread of the device's): as a
    // close, with a DeviceFailed completion after the buffers handed back and before what
    // `closedLocked` adds. The device is kept, to be released on the owner's thread at the next
    // close or open.
    template <class BeforeStop, class ClosedLocked>
    void failQueue(WaveCompletionKind kind, const std::string& why, BeforeStop beforeStop, ClosedLocked closedLocked)
    {
        {
            std::lock_guard lock(mutex_);
            if (!open_ || !device_)
                return;  // closing already
            beforeStop();
            handBackAll(kind);
            open_ = false;
            failed_ = std::move(device_);
            failure_ = why;
            complete(nullptr, WaveCompletionKind::DeviceFailed, false);
            closedLocked();
        }
        sayFailed(why);
        completions_.drain();
    }

    // Closes a device that failed, if one is left (the owner's thread; never under the lock).
    void releaseFailedDevice()
    {
        std::unique_ptr<Device> device;
        {
            std::lock_guard lock(mutex_);
            device = std::move(failed_);
        }
        if (device)
            device->close();
    }

    // Takes a buffer into the queue (caller holds the lock).
    void enqueue(WaveBuffer* buffer)
    {
        buffer->bytesUsed = 0;
        buffer->flags = WaveBuffer::Queued;
        queue_.push_back(buffer);
    }

    // Every queued buffer comes back, then a new session starts (caller holds the lock).
    void handBackAll(WaveCompletionKind kind)
    {
        for (WaveBuffer* b : queue_)
            complete(b, kind, true);
        queue_.clear();
        cell_->bump();
    }

    // One completion (caller holds the lock); a null buffer is the replay close notification.
    void complete(WaveBuffer* buffer, WaveCompletionKind kind, bool handedBack)
    {
        if (buffer)
            buffer->flags = (buffer->flags & ~std::uint32_t(WaveBuffer::Queued)) | WaveBuffer::Done;
        WaveCompletion c;
        c.kind = kind;
        c.buffer = buffer;
        c.session = cell_->current();
        c.handedBack = handedBack;
        c.cell = cell_;
        completions_.push(std::move(c));
    }

    mutable std::mutex mutex_;
    std::shared_ptr<WaveSessionCell> cell_;
    CompletionQueue completions_;
    std::unique_ptr<Device> device_;
    std::unique_ptr<Device> failed_;  // a device that stopped of itself, not yet released
    std::string failure_;
    bool forWindow_ = false;
    SoundBackend backend_ = SoundBackend::None;
    StreamFormat format_;
    std::deque<WaveBuffer*> queue_;
    bool open_ = false;
    std::function<std::unique_ptr<Device>()> factory_;
};

}  // namespace platform
