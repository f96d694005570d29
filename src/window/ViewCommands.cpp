#include "window/ViewCommands.h"

#include "browser/ClientHandler.h"
#include "browser/QCefWebView.h"

void ViewCommands::goback(const CommandArgs &, const CallbackPtr &callback)
{
    if (QCefWebView *browser = m_handler.getMainBrowser())
        browser->back();
    replySuccess(callback, QStringLiteral("goback"));
}

void ViewCommands::goforward(const CommandArgs &, const CallbackPtr &callback)
{
    if (QCefWebView *browser = m_handler.getMainBrowser())
        browser->forward();
    replySuccess(callback, QStringLiteral("goforward"));
}
