#include "common/GlobalState.h"

#include <QCoreApplication>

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
    if (QCoreApplication::instance())
        QCoreApplication::quit();
}

} // namespace GlobalState
