/*
 * Decodes the output device's reports into actions by comparing each report with the state kept
 * from the previous one. Keyboard reports yield key releases and presses. Mouse reports yield
 * button changes, then relative motion. releaseAll sends reports through the same path, so the
 * stored state is updated as well.
 */
#include "platform/HidReportDecoder.h"

#include "platform/HidKeyUsages.h"
#include "platform/OutputReport.h"

#include <linux/input-event-codes.h>

namespace {

using Action = HidReportDecoder::Action;

// Mouse report button bits 0-4.
const int kButtons[] = {BTN_LEFT, BTN_RIGHT, BTN_MIDDLE, BTN_SIDE, BTN_EXTRA};

// Appends a key action with `value` for every code that `from` holds and `to` lacks.
void appendChanges(const QVector<int> &from, const QVector<int> &to, int value, QVector<Action> *actions)
{
    // Follows the order of from, so actions keep the order in which codes were stored.
    for (int code : from) {
        if (!to.contains(code))
            actions->append({Action::Key, code, value});
    }
}

} // namespace

bool HidReportDecoder::decode(const QByteArray &report, QVector<Action> *actions)
{
    actions->clear();
    // Every report needs at least seven bytes and the output report id first; byte 2 selects
    // keyboard or mouse.
    if (report.size() < 7 || quint8(report.at(0)) != OutputReport::kReportId)
        return false;
    switch (quint8(report.at(2))) {
    case OutputReport::kKeyboard:
        // Key slots start at byte 5, so a keyboard report must hold all of them.
        if (report.size() < 5 + OutputReport::kKeySlots)
            return false;
        decodeKeyboard(report, actions);
        return true;
    case OutputReport::kMouse:
        decodeMouse(report, actions);
        return true;
    default:
        return false;
    }
}

void HidReportDecoder::decodeKeyboard(const QByteArray &report, QVector<Action> *actions)
{
    QVector<int> modifiers;
    const quint8 bits = quint8(report.at(3));
    for (int bit = 0; bit < 8; ++bit) {
        if (bits & (1 << bit))
            modifiers.append(HidKeyUsages::evdevFromModifierBit(bit));
    }
    QVector<int> keys;
    for (int slot = 5; slot < 5 + OutputReport::kKeySlots; ++slot) {
        const int code = HidKeyUsages::evdevFromUsage(quint8(report.at(slot)));
        // Unknown usages, duplicate slots and a modifier also listed as a key are dropped, so each
        // code appears once.
        if (code && !keys.contains(code) && !modifiers.contains(code))
            keys.append(code);
    }
    // Keys are released first, then modifiers are released, then modifiers pressed, then keys
    // pressed. Example: going from Ctrl+C held to only Shift held releases C, then Ctrl, then
    // presses Shift.
    appendChanges(m_keys, keys, 0, actions);
    appendChanges(m_modifiers, modifiers, 0, actions);
    appendChanges(modifiers, m_modifiers, 1, actions);
    appendChanges(keys, m_keys, 1, actions);
    m_modifiers = modifiers;
    m_keys = keys;
}

void HidReportDecoder::decodeMouse(const QByteArray &report, QVector<Action> *actions)
{
    // Only the five low bits are buttons; higher bits are ignored.
    const int buttons = quint8(report.at(3)) & 0x1F;
    for (int bit = 0; bit < 5; ++bit) {
        const int mask = 1 << bit;
        if ((buttons & mask) != (m_buttons & mask))
            actions->append({Action::Button, kButtons[bit], (buttons & mask) ? 1 : 0});
    }
    m_buttons = buttons;
    // Motion bytes are signed, so 0xFF means -1; a zero amount produces no action.
    const qint8 x = qint8(report.at(4));
    const qint8 y = qint8(report.at(5));
    const qint8 wheel = qint8(report.at(6));
    if (x)
        actions->append({Action::MoveX, 0, x});
    if (y)
        actions->append({Action::MoveY, 0, y});
    if (wheel)
        actions->append({Action::Wheel, 0, wheel});
}

QVector<Action> HidReportDecoder::releaseAll()
{
    QVector<Action> actions;
    // Keyboard actions come before mouse actions in the result, and later reports are compared
    // with the state these reports leave.
    decode(OutputReport::keyboard(0), &actions);
    QVector<Action> mouseActions;
    decode(OutputReport::mouse(0), &mouseActions);
    return actions + mouseActions;
}
