#include "common/GlobalState.h"

#include <QCoreApplication>
#include <QTimer>

#include <atomic>

namespace {
std::atomic<bool> g_autostart{false};
std::atomic<bool> g_quitting{false};
std::atomic<bool> g_updateReady{false};
} // namespace

namespace GlobalState {

bool autostart() { return g_autostart; }
void setAutostart(bool on) { g_autostart = on; }
bool quitting() { return g_quitting; }
bool updateReady() { return g_updateReady; }
void setUpdateReady(bool ready) { g_updateReady = ready; }

void guardedQuit()
{
    if (g_quitting.exchange(true))
        return;
    // Through the event loop: a quit asked for before the loop runs (during start-up) would
    // otherwise be lost, and the program would run on with every later quit refused.
    if (QCoreApplication *app = QCoreApplication::instance())
        QTimer::singleShot(0, app, &QCoreApplication::quit);
}

} // namespace GlobalState
