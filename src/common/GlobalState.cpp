#include "common/GlobalState.h"

#include <QCoreApplication>
#include <QTimer>

#include <atomic>

namespace {
std::atomic<bool> g_autostart{false};
std::atomic<bool> g_quitting{false};
std::atomic<bool> g_updateReady{false};
std::atomic<bool> g_elevatedUpdater{false};
std::atomic<int> g_quitHolds{0};
std::atomic<bool> g_quitPending{false};

void quitEventLoop()
{
    // Through the event loop: a quit asked for before the loop runs (during start-up) would
    // otherwise be lost, and the program would run on with every later quit refused.
    if (QCoreApplication *app = QCoreApplication::instance())
        QTimer::singleShot(0, app, &QCoreApplication::quit);
}
} // namespace

namespace GlobalState {

bool autostart() { return g_autostart; }
void setAutostart(bool on) { g_autostart = on; }
bool quitting() { return g_quitting; }
bool updateReady() { return g_updateReady; }
void setUpdateReady(bool ready) { g_updateReady = ready; }
bool elevatedUpdater() { return g_elevatedUpdater; }
void setElevatedUpdater(bool elevated) { g_elevatedUpdater = elevated; }

void guardedQuit()
{
    if (g_quitting.exchange(true))
        return;
    if (g_quitHolds > 0) {
        g_quitPending = true;
        return;
    }
    quitEventLoop();
}

void holdQuit()
{
    ++g_quitHolds;
}

void releaseQuit()
{
    if (--g_quitHolds == 0 && g_quitPending.exchange(false))
        quitEventLoop();
}

} // namespace GlobalState
