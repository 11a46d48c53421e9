#include "platform/commands.h"

namespace platform {

bool CommandTarget::onCommand(CommandId id)
{
    auto it = commands_.find(id);
    if (it == commands_.end())
        return false;
    // Copy first: a handler may replace its own table entry.
    auto handler = it->second;
    handler();
    return true;
}

bool CommandTarget::onUpdateCommand(CommandUpdate& update)
{
    auto it = updates_.find(update.id());
    if (it == updates_.end())
        return false;
    it->second(update);
    return update.handled();
}

bool CommandTarget::hasCommand(CommandId id) const
{
    return commands_.count(id) != 0;
}

void CommandTarget::addCommand(CommandId id, std::function<void()> handler)
{
    commands_[id] = std::move(handler);
}

void CommandTarget::addUpdate(CommandId id, std::function<void(CommandUpdate&)> handler)
{
    updates_[id] = std::move(handler);
}

void CommandTarget::removeCommand(CommandId id)
{
    commands_.erase(id);
    updates_.erase(id);
}

}  // namespace platform
