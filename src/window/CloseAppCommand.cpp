#include "window/CloseAppCommand.h"

#include "profiles/ConfStore.h"
#include "window/Window.h"

void CloseAppCommand::closeApp(const CommandArgs &, const CallbackPtr &callback)
{
    const ConfStore::ConfMap confMap = m_conf.getConfMap();
    // Answered first: once the program ends, the page can no longer be told.
    replySuccess(callback, QStringLiteral("modify conf sucess"));
    const auto closeFunc = confMap.constFind(QStringLiteral("closeFunc"));
    if (closeFunc == confMap.constEnd())
        return;
    if (closeFunc.value() == QLatin1String("closeapp"))
        m_window.oncloseApp();
    else
        m_window.quitApp();
}
