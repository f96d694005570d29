#pragma once

#include "common/CommandArgs.h"

class ConfSideEffects;
class ConfStore;

// The page's commands on the client settings: "getConf", "setConf", "resetConf". Also keeps
// whether the fastSwitch and testTool shortcuts are registered, which getConf reports.
class ConfCommands
{
public:
    ConfCommands(ConfStore &store, ConfSideEffects &effects);

    // Start-up: registers the shortcuts whose keys conf.xml names and remembers the results.
    void registerShortcutsFromConf();
    // conf.xml was replaced on disk: the store reads it again, and autostart and the shortcuts
    // follow the new settings.
    void confFileReplaced();

    void getConf(const CommandArgs &args, const CallbackPtr &callback);
    void setConf(const CommandArgs &args, const CallbackPtr &callback);
    void resetConf(const CommandArgs &args, const CallbackPtr &callback);

    bool fastSwitchRegistered() const { return m_fastSwitchRegistered; }
    bool testToolRegistered() const { return m_testToolRegistered; }

private:
    // What changing the setting does outside conf.xml (autostart, the two shortcuts).
    void applySideEffect(const QString &key, const QString &value);

    ConfStore &m_store;
    ConfSideEffects &m_effects;
    bool m_fastSwitchRegistered = false;
    bool m_testToolRegistered = false;
};
