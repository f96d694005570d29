// One table for every key the page names: the browser's key code, the PC set-1 make code and
// its E0 flag (what recording reports and key maps bind), the HID usage (what a macro plays),
// the name shown to people and Qt's portable key name (what shortcuts are stored as).
//   [browser code, set-1 code, E0, HID usage, shown name, Qt name]
(function (V) {
'use strict';

const TABLE = [
  ['Escape', 0x01, 0, 0x29, 'Esc', 'Esc'],
  ['Digit1', 0x02, 0, 0x1e, '1', '1'], ['Digit2', 0x03, 0, 0x1f, '2', '2'], ['Digit3', 0x04, 0, 0x20, '3', '3'],
  ['Digit4', 0x05, 0, 0x21, '4', '4'], ['Digit5', 0x06, 0, 0x22, '5', '5'], ['Digit6', 0x07, 0, 0x23, '6', '6'],
  ['Digit7', 0x08, 0, 0x24, '7', '7'], ['Digit8', 0x09, 0, 0x25, '8', '8'], ['Digit9', 0x0a, 0, 0x26, '9', '9'],
  ['Digit0', 0x0b, 0, 0x27, '0', '0'], ['Minus', 0x0c, 0, 0x2d, '-', '-'], ['Equal', 0x0d, 0, 0x2e, '=', '='],
  ['Backspace', 0x0e, 0, 0x2a, 'Backspace', 'Backspace'], ['Tab', 0x0f, 0, 0x2b, 'Tab', 'Tab'],
  ['KeyQ', 0x10, 0, 0x14, 'Q', 'Q'], ['KeyW', 0x11, 0, 0x1a, 'W', 'W'], ['KeyE', 0x12, 0, 0x08, 'E', 'E'],
  ['KeyR', 0x13, 0, 0x15, 'R', 'R'], ['KeyT', 0x14, 0, 0x17, 'T', 'T'], ['KeyY', 0x15, 0, 0x1c, 'Y', 'Y'],
  ['KeyU', 0x16, 0, 0x18, 'U', 'U'], ['KeyI', 0x17, 0, 0x0c, 'I', 'I'], ['KeyO', 0x18, 0, 0x12, 'O', 'O'],
  ['KeyP', 0x19, 0, 0x13, 'P', 'P'], ['BracketLeft', 0x1a, 0, 0x2f, '[', '['], ['BracketRight', 0x1b, 0, 0x30, ']', ']'],
  ['Enter', 0x1c, 0, 0x28, 'Enter', 'Return'], ['ControlLeft', 0x1d, 0, 0xe0, 'Left Ctrl', 'Ctrl'],
  ['KeyA', 0x1e, 0, 0x04, 'A', 'A'], ['KeyS', 0x1f, 0, 0x16, 'S', 'S'], ['KeyD', 0x20, 0, 0x07, 'D', 'D'],
  ['KeyF', 0x21, 0, 0x09, 'F', 'F'], ['KeyG', 0x22, 0, 0x0a, 'G', 'G'], ['KeyH', 0x23, 0, 0x0b, 'H', 'H'],
  ['KeyJ', 0x24, 0, 0x0d, 'J', 'J'], ['KeyK', 0x25, 0, 0x0e, 'K', 'K'], ['KeyL', 0x26, 0, 0x0f, 'L', 'L'],
  ['Semicolon', 0x27, 0, 0x33, ';', ';'], ['Quote', 0x28, 0, 0x34, "'", "'"], ['Backquote', 0x29, 0, 0x35, '`', '`'],
  ['ShiftLeft', 0x2a, 0, 0xe1, 'Left Shift', 'Shift'], ['Backslash', 0x2b, 0, 0x31, '\\', '\\'],
  ['KeyZ', 0x2c, 0, 0x1d, 'Z', 'Z'], ['KeyX', 0x2d, 0, 0x1b, 'X', 'X'], ['KeyC', 0x2e, 0, 0x06, 'C', 'C'],
  ['KeyV', 0x2f, 0, 0x19, 'V', 'V'], ['KeyB', 0x30, 0, 0x05, 'B', 'B'], ['KeyN', 0x31, 0, 0x11, 'N', 'N'],
  ['KeyM', 0x32, 0, 0x10, 'M', 'M'], ['Comma', 0x33, 0, 0x36, ',', ','], ['Period', 0x34, 0, 0x37, '.', '.'],
  ['Slash', 0x35, 0, 0x38, '/', '/'], ['ShiftRight', 0x36, 0, 0xe5, 'Right Shift', 'Shift'],
  ['NumpadMultiply', 0x37, 0, 0x55, 'Num *', '*'], ['AltLeft', 0x38, 0, 0xe2, 'Left Alt', 'Alt'],
  ['Space', 0x39, 0, 0x2c, 'Space', 'Space'], ['CapsLock', 0x3a, 0, 0x39, 'Caps Lock', 'CapsLock'],
  ['F1', 0x3b, 0, 0x3a, 'F1', 'F1'], ['F2', 0x3c, 0, 0x3b, 'F2', 'F2'], ['F3', 0x3d, 0, 0x3c, 'F3', 'F3'],
  ['F4', 0x3e, 0, 0x3d, 'F4', 'F4'], ['F5', 0x3f, 0, 0x3e, 'F5', 'F5'], ['F6', 0x40, 0, 0x3f, 'F6', 'F6'],
  ['F7', 0x41, 0, 0x40, 'F7', 'F7'], ['F8', 0x42, 0, 0x41, 'F8', 'F8'], ['F9', 0x43, 0, 0x42, 'F9', 'F9'],
  ['F10', 0x44, 0, 0x43, 'F10', 'F10'], ['NumLock', 0x45, 0, 0x53, 'Num Lock', 'NumLock'],
  ['ScrollLock', 0x46, 0, 0x47, 'Scroll Lock', 'ScrollLock'],
  ['Numpad7', 0x47, 0, 0x5f, 'Num 7', '7'], ['Numpad8', 0x48, 0, 0x60, 'Num 8', '8'], ['Numpad9', 0x49, 0, 0x61, 'Num 9', '9'],
  ['NumpadSubtract', 0x4a, 0, 0x56, 'Num -', '-'], ['Numpad4', 0x4b, 0, 0x5c, 'Num 4', '4'],
  ['Numpad5', 0x4c, 0, 0x5d, 'Num 5', '5'], ['Numpad6', 0x4d, 0, 0x5e, 'Num 6', '6'], ['NumpadAdd', 0x4e, 0, 0x57, 'Num +', '+'],
  ['Numpad1', 0x4f, 0, 0x59, 'Num 1', '1'], ['Numpad2', 0x50, 0, 0x5a, 'Num 2', '2'], ['Numpad3', 0x51, 0, 0x5b, 'Num 3', '3'],
  ['Numpad0', 0x52, 0, 0x62, 'Num 0', '0'], ['NumpadDecimal', 0x53, 0, 0x63, 'Num .', '.'],
  ['IntlBackslash', 0x56, 0, 0x64, '\\ (ISO)', '\\'], ['F11', 0x57, 0, 0x44, 'F11', 'F11'], ['F12', 0x58, 0, 0x45, 'F12', 'F12'],
  ['NumpadEnter', 0x1c, 1, 0x58, 'Num Enter', 'Enter'], ['ControlRight', 0x1d, 1, 0xe4, 'Right Ctrl', 'Ctrl'],
  ['NumpadDivide', 0x35, 1, 0x54, 'Num /', '/'], ['PrintScreen', 0x37, 1, 0x46, 'Print Screen', 'Print'],
  ['AltRight', 0x38, 1, 0xe6, 'Right Alt', 'Alt'], ['Home', 0x47, 1, 0x4a, 'Home', 'Home'],
  ['ArrowUp', 0x48, 1, 0x52, '↑ Up', 'Up'], ['PageUp', 0x49, 1, 0x4b, 'Page Up', 'PgUp'],
  ['ArrowLeft', 0x4b, 1, 0x50, '← Left', 'Left'], ['ArrowRight', 0x4d, 1, 0x4f, '→ Right', 'Right'],
  ['End', 0x4f, 1, 0x4d, 'End', 'End'], ['ArrowDown', 0x50, 1, 0x51, '↓ Down', 'Down'],
  ['PageDown', 0x51, 1, 0x4e, 'Page Down', 'PgDown'], ['Insert', 0x52, 1, 0x49, 'Insert', 'Ins'],
  ['Delete', 0x53, 1, 0x4c, 'Delete', 'Del'], ['MetaLeft', 0x5b, 1, 0xe3, 'Left Super', 'Meta'],
  ['MetaRight', 0x5c, 1, 0xe7, 'Right Super', 'Meta'], ['ContextMenu', 0x5d, 1, 0x65, 'Menu', 'Menu'],
];

const KEYS = TABLE.map(([code, scanCode, e0, usage, label, qt]) => ({ code, scanCode, e0: e0 === 1, usage, label, qt }));
const byCode = new Map(KEYS.map((key) => [key.code, key]));
const byScan = new Map(KEYS.map((key) => [scanKey(key.scanCode, key.e0), key]));
const byUsage = new Map(KEYS.map((key) => [key.usage, key]));

function scanKey(scanCode, e0) {
  return (e0 ? 0x10000 : 0) | scanCode;
}

const MODIFIER_CODES = new Set(['ControlLeft', 'ControlRight', 'ShiftLeft', 'ShiftRight', 'AltLeft', 'AltRight',
                                      'MetaLeft', 'MetaRight']);

// HID modifier bits of a "hotKey" task.
const MODIFIER_BITS = { ctrl: 0x01, shift: 0x02, alt: 0x04, meta: 0x08 };

function keyByCode(code) {
  return byCode.get(code) || null;
}

function keyByScanCode(scanCode, e0) {
  return byScan.get(scanKey(scanCode, e0)) || null;
}

function keyByUsage(usage) {
  return byUsage.get(usage) || null;
}

// Keys in the order people look for them, for pickers.
function allKeys() {
  return KEYS.slice();
}

// The mouse buttons a key map can bind: key code flag 10 and the button-down state.
const MOUSE_BUTTONS = [
  { state: 4, labelKey: 'mouse.right' },
  { state: 16, labelKey: 'mouse.middle' },
  { state: 64, labelKey: 'mouse.back' },
  { state: 256, labelKey: 'mouse.forward' },
];
const MOUSE_FLAG = 10;

V.keys = { MODIFIER_CODES, MODIFIER_BITS, keyByCode, keyByScanCode, keyByUsage, allKeys, MOUSE_BUTTONS, MOUSE_FLAG };
})(window.Velmora = window.Velmora || {});
