#pragma once

#include <QByteArray>
#include <QVector>

// Turns the virtual output device's reports into the key, button and movement changes they
// stand for. It remembers what the last reports held down, so a report that drops a key
// releases it. Releases come before presses; modifiers are pressed before and released after
// the other keys, so a combination reaches the system in the order a typist makes it.
class HidReportDecoder
{
public:
    struct Action {
        enum Kind { Key, Button, MoveX, MoveY, Wheel };
        Kind kind;
        int code;  // Key: evdev key code; Button: evdev BTN_*; otherwise 0
        int value; // Key, Button: 1 pressed, 0 released; otherwise the relative amount
        bool operator==(const Action &other) const
        {
            return kind == other.kind && code == other.code && value == other.value;
        }
    };

    // False, with no actions, for a report that is neither a keyboard nor a mouse report.
    bool decode(const QByteArray &report, QVector<Action> *actions);

    // Releases of everything still held, as when the device goes away.
    QVector<Action> releaseAll();

private:
    void decodeKeyboard(const QByteArray &report, QVector<Action> *actions);
    void decodeMouse(const QByteArray &report, QVector<Action> *actions);

    QVector<int> m_modifiers; // evdev codes held, in press order
    QVector<int> m_keys;
    int m_buttons = 0;
};
