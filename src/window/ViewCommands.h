#pragma once

#include "browser/ApplicationPages.h"
#include "common/CommandArgs.h"

class ClientHandler;
class PopUpViews;

// The page's commands on the browser views: the main page's address and history, the pop-up views,
// messages to the main page, and web addresses for the system's browser.
class ViewCommands
{
public:
    ViewCommands(ClientHandler &handler, PopUpViews &popUps) : m_handler(handler), m_popUps(popUps) {}

    void loadurl(const CommandArgs &args, const CallbackPtr &callback);
    void goback(const CommandArgs &args, const CallbackPtr &callback);
    void goforward(const CommandArgs &args, const CallbackPtr &callback);
    void openUrl(const CommandArgs &args, const CallbackPtr &callback);
    void openView(const CommandArgs &args, const CallbackPtr &callback);
    void closeView(const CommandArgs &args, const CallbackPtr &callback);
    void sendMsgToMainBrowser(const CommandArgs &args, const CallbackPtr &callback);

private:
    ClientHandler &m_handler;
    PopUpViews &m_popUps;
    const ApplicationPages m_pages;
};
