#pragma once

#include "common/CommandArgs.h"

class ClientHandler;

// The page's commands on the main browser's history.
class ViewCommands
{
public:
    explicit ViewCommands(ClientHandler &handler) : m_handler(handler) {}

    void goback(const CommandArgs &args, const CallbackPtr &callback);
    void goforward(const CommandArgs &args, const CallbackPtr &callback);

private:
    ClientHandler &m_handler;
};
