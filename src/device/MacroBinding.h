#pragma once

#include <QHash>
#include <QMetaType>
#include <QString>
#include <QVector>

// One step of a macro, as configuration.xml names it: "down" with a key, "delayTime" with
// milliseconds, and so on (see MacroTasks).
struct MacroTask {
    QString task;
    QString value;
};

// What a bound key does: its task list, played once per press (playType 0, playCount times),
// toggled by presses (1) or while the key is held (2).
struct MacroBinding {
    int playType = 0;
    int playCount = 0;
    QVector<MacroTask> tasks;
};
Q_DECLARE_METATYPE(MacroBinding)

// Key code → binding. A key code is (flag << 16) | scanCode: for keys the flag is 1 for E0
// keys and 0 otherwise with the set-1 make code; for mouse buttons the flag is 10 with the
// button-down state (4 right, 16 middle, 64 button 4, 256 button 5).
using KeyMap = QHash<quint32, MacroBinding>;

namespace KeyCodes {

constexpr quint16 kMouseFlag = 10;

inline quint32 make(quint16 flag, quint16 scanCode)
{
    return (quint32(flag) << 16) | scanCode;
}

} // namespace KeyCodes
