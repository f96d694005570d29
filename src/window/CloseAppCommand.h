#pragma once

#include "common/CommandArgs.h"

class ConfStore;
class Window;

// "closeApp", the page's close button: the setting "closeFunc" says whether the program ends
// ("closeapp") or the window only hides (any other value); without the setting nothing happens.
class CloseAppCommand
{
public:
    CloseAppCommand(const ConfStore &conf, Window &window) : m_conf(conf), m_window(window) {}

    void closeApp(const CommandArgs &args, const CallbackPtr &callback);

private:
    const ConfStore &m_conf;
    Window &m_window;
};
