/*
 * Turns the page's checkUpdate command into a manual update check and answers success at once.
 */
#include "net/UpdateCommands.h"

#include "net/UpdateService.h"

void UpdateCommands::checkUpdate(const CommandArgs &, const CallbackPtr &callback)
{
    m_updates.startCheck(true);
    replySuccess(callback, QStringLiteral("checkUpdate success"));
}
