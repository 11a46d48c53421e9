#include "platform/wavein.h"

#include "captureengine.h"

namespace platform {

WaveIn::WaveIn() : engine_(std::make_unique<CaptureEngine>()) {}
WaveIn::~WaveIn() = default;

bool WaveIn::open(int rate, int channels, int bits, WaveDelivery delivery)
{
    error_.clear();
    return engine_->open({rate, channels, bits}, std::move(delivery), error_);
}

bool WaveIn::addBuffer(WaveBuffer* buffer) { return engine_->addBuffer(buffer); }
bool WaveIn::start() { return engine_->start(); }
bool WaveIn::stop() { return engine_->stop(); }
bool WaveIn::reset() { return engine_->reset(); }
bool WaveIn::close() { return engine_->close(); }
bool WaveIn::isOpen() const { return engine_->isOpen(); }
bool WaveIn::isRunning() const { return engine_->isRunning(); }
std::uint64_t WaveIn::session() const { return engine_->session(); }
std::uint64_t WaveIn::framesCaptured() const { return engine_->framesCaptured(); }
std::uint64_t WaveIn::framesLost() const { return engine_->framesLost(); }
const std::string& WaveIn::errorText() const
{
    if (std::string failure = engine_->failure(); !failure.empty())
        error_ = std::move(failure);
    return error_;
}

std::string WaveIn::backendName() const { return soundBackendName(engine_->backend()); }

}  // namespace platform
