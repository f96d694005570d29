/*
 * Keeps one process-wide atomic count of the bytes held by all budgets; each budget also records
 * its own share, so it can only give back what it took.
 */
#include "package/UnpackBudget.h"

#include "package/PackageFormat.h"

#include <QtGlobal>

#include <atomic>

namespace {

std::atomic<qint64> g_inUse{0};

} // namespace

qint64 UnpackBudget::total()
{
    return PackageFormat::MaxContainerSize + PackageFormat::MaxPayloadSize;
}

bool UnpackBudget::take(qint64 bytes)
{
    if (bytes < 0)
        return false;
    qint64 current = g_inUse.load();
    do {
        if (current + bytes > total())
            return false;
    } while (!g_inUse.compare_exchange_weak(current, current + bytes));
    m_held += bytes;
    return true;
}

void UnpackBudget::giveBack(qint64 bytes)
{
    // The amount is clamped to this share: with 100 held, giveBack(150) returns 100 and
    // giveBack(-5) returns nothing.
    bytes = qBound<qint64>(0, bytes, m_held);
    g_inUse -= bytes;
    m_held -= bytes;
}

void UnpackBudget::release()
{
    giveBack(m_held);
}

qint64 UnpackBudget::inUse()
{
    return g_inUse.load();
}
