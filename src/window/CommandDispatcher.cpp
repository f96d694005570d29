#include "window/CommandDispatcher.h"

bool CommandDispatcher::dispatch(const QString &name, const CommandArgs &args,
                                 const CallbackPtr &callback) const
{
    for (const Entry &entry : m_table) {
        if (entry.name == name) {
            entry.run(args, callback);
            return true;
        }
    }
    return false;
}
