// Where each setting lives in the simulated devices: property IDs for "readDevicesProp" /
// "writeDevicesProp" and memory addresses for "readByAddr" / "writeByAddr". view/device/README.md
// describes the same layout for people; the two must agree.
(function (V) {
'use strict';

// Property 1, 3 bytes: lighting effect, brightness 0-4, speed 0-4.
const LIGHTING = { prop: 1, size: 3 };
// Property 16, 1 byte: polling rate code (1 = 125 Hz, 2 = 250 Hz, 4 = 500 Hz, 8 = 1000 Hz).
const POLLING_RATE = { prop: 16, size: 1 };
// Property 32, 2 bytes, high byte first: sensor resolution in DPI (mice).
const DPI = { prop: 32, size: 2 };
// Property 33, 1 byte: lift-off distance in millimetres, 1 or 2 (mice).
const LIFT_OFF = { prop: 33, size: 1 };
// Memory 0x1000, 5 bytes (keyboards): block version (1), debounce ms, Windows-key lock,
// sleep after minutes idle (0 = never), Fn lock.
const KEYBOARD_BLOCK = { address: 0x1000, size: 5 };
// Memory 0x0100, 4 bytes (mice): block version (1), angle snapping, button debounce ms,
// sleep after minutes idle (0 = never).
const MOUSE_BLOCK = { address: 0x0100, size: 4 };

const EFFECTS = [0, 1, 2, 3, 4].map((value) => ({ value, textKey: `setting.effect.${value}` }));
const POLLING = [1, 2, 4, 8].map((value) => ({ value, text: `${125 * value} Hz` }));
const DEBOUNCE = [1, 2, 4, 8, 16].map((value) => ({ value, text: `${value} ms` }));
const SLEEP = [0, 5, 10, 15, 30, 60].map((value) => ({ value, textKey: value ? 'setting.minutes' : 'setting.never',
                                                       params: { n: value } }));

// Groups of settings, each one card on the device page, read and written as one unit.
// Field types: choice (radio buttons), list (drop-down), level (slider), toggle (switch),
// word (slider over two bytes, high byte first).
const GROUPS = {
  lighting: { titleKey: 'setting.lighting', source: LIGHTING, fields: [
    { index: 0, type: 'choice', labelKey: 'setting.effect', options: EFFECTS },
    { index: 1, type: 'level', labelKey: 'setting.brightness', min: 0, max: 4 },
    { index: 2, type: 'level', labelKey: 'setting.speed', min: 0, max: 4 },
  ] },
  pollingRate: { titleKey: 'setting.pollingRate', source: POLLING_RATE, fields: [
    { index: 0, type: 'choice', labelKey: 'setting.pollingRate.label', hintKey: 'setting.pollingRate.hint', options: POLLING },
  ] },
  sensor: { titleKey: 'setting.sensor', source: DPI, fields: [
    { index: 0, type: 'word', labelKey: 'setting.dpi', min: 100, max: 16000, step: 100, unit: 'DPI' },
  ] },
  liftOff: { titleKey: 'setting.liftOff', source: LIFT_OFF, fields: [
    { index: 0, type: 'choice', labelKey: 'setting.liftOff.label', options: [{ value: 1, text: '1 mm' }, { value: 2, text: '2 mm' }] },
  ] },
  keyboardKeys: { titleKey: 'setting.keys', source: KEYBOARD_BLOCK, fields: [
    { index: 2, type: 'toggle', labelKey: 'setting.winLock', hintKey: 'setting.winLock.hint' },
    { index: 4, type: 'toggle', labelKey: 'setting.fnLock', hintKey: 'setting.fnLock.hint' },
    { index: 1, type: 'list', labelKey: 'setting.debounce', options: DEBOUNCE },
    { index: 3, type: 'list', labelKey: 'setting.sleep', options: SLEEP },
  ] },
  mouseExtras: { titleKey: 'setting.mouseExtras', source: MOUSE_BLOCK, fields: [
    { index: 1, type: 'toggle', labelKey: 'setting.angleSnapping', hintKey: 'setting.angleSnapping.hint' },
    { index: 2, type: 'list', labelKey: 'setting.debounce', options: DEBOUNCE },
    { index: 3, type: 'list', labelKey: 'setting.sleep', options: SLEEP },
  ] },
};

V.layout = { GROUPS };
})(window.Velmora = window.Velmora || {});
