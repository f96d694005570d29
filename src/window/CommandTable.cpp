#include "window/Window.h"

#include "window/ViewCommands.h"

// The page's command table in dispatch order. Each area's commands live in a class of their own.
QVector<CommandDispatcher::Entry> Window::buildCommandTable()
{
    using namespace std::placeholders;
    auto bind = [](auto *object, auto method) -> CommandFn {
        return [object, method](const CommandArgs &args, const CallbackPtr &callback) {
            (object->*method)(args, callback);
        };
    };
    ViewCommands *view = m_viewCommands.get();

    return {
        {QStringLiteral("goback"), bind(view, &ViewCommands::goback)},
        {QStringLiteral("goforward"), bind(view, &ViewCommands::goforward)},
    };
}
