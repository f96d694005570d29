#pragma once

#include "common/CommandArgs.h"

class UpdateService;

// The page's update command: "checkUpdate".
class UpdateCommands
{
public:
    explicit UpdateCommands(UpdateService &updates) : m_updates(updates) {}

    // Starts a manual check and answers at once, without waiting for the server.
    void checkUpdate(const CommandArgs &args, const CallbackPtr &callback);

private:
    UpdateService &m_updates;
};
