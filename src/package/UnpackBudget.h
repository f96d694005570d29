#pragma once

#include <QtGlobal>

// What packages being unpacked at the same time may hold together: the package bytes and the
// decoded payloads of all of them. Each package may be as large as the format allows, but a
// package whose share does not fit while others are being unpacked is refused, so packages
// started together cannot multiply the memory and the disk they take.
class UnpackBudget
{
public:
    // One largest package and its largest payload.
    static qint64 total();

    UnpackBudget() = default;
    ~UnpackBudget() { release(); }
    UnpackBudget(const UnpackBudget &) = delete;
    UnpackBudget &operator=(const UnpackBudget &) = delete;

    // Adds `bytes` to this unpack's share; false (nothing taken) when the total would be exceeded.
    bool take(qint64 bytes);
    // Gives `bytes` of the share back early.
    void giveBack(qint64 bytes);
    void release();
    qint64 held() const { return m_held; }

    // Everything all shares hold now.
    static qint64 inUse();

private:
    qint64 m_held = 0;
};
