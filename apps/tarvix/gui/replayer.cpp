#include "replayer.h"

#include "sigclass/orvbridge.h"

namespace tarvix {

namespace {
Player& Current()
{
    static Player p;
    return p;
}
}  // namespace

int PlaySignal(const sigclass::WaveShort& signal) { return Current() ? Current()(signal) : PlayOnDevice(signal); }

int PlayOnDevice(const sigclass::WaveShort& signal) { return sigclass::ORVReplay(signal); }

Player SetPlayer(Player player)
{
    Player previous = std::move(Current());
    Current() = std::move(player);
    return previous;
}

}  // namespace tarvix
