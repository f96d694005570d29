// Macro steps: the tasks the macro player knows, how they read to people, and turning recorded
// key events ("macroItem") into steps.
(function (V) {
'use strict';

const { keyByUsage, keyByScanCode, MODIFIER_BITS } = V.keys;
const { t } = V.i18n;

const MAX_DELAY_MS = 600000;

function hexByte(number) {
  return (number & 0xff).toString(16).padStart(2, '0');
}

function keyStep(task, usage) {
  return { task, value: hexByte(usage) };
}

function delayStep(ms) {
  return { task: 'delayTime', value: String(Math.max(0, Math.min(MAX_DELAY_MS, Math.round(ms)))) };
}

// A key combination played at once: HID modifier bits and one key, "mod,key" in hex.
function comboStep(modifiers, usage) {
  return { task: 'hotKey', value: `${hexByte(modifiers)},${hexByte(usage)}` };
}

function keyLabel(usage) {
  const key = keyByUsage(usage);
  return key ? key.label : `0x${hexByte(usage)}`;
}

function comboParts(value) {
  const [modifiers, usage] = value.split(',').map((part) => parseInt(part, 16) || 0);
  return { modifiers, usage };
}

function comboLabels(value) {
  const { modifiers, usage } = comboParts(value);
  const names = [];
  if (modifiers & MODIFIER_BITS.ctrl) names.push('Ctrl');
  if (modifiers & MODIFIER_BITS.alt) names.push('Alt');
  if (modifiers & MODIFIER_BITS.shift) names.push('Shift');
  if (modifiers & MODIFIER_BITS.meta) names.push('Super');
  names.push(keyLabel(usage));
  return names;
}

// What one step is, for showing and editing it.
function stepKind(step) {
  if (step.task === 'down' || step.task === 'up') return step.task;
  if (step.task === 'delayTime') return 'delay';
  if (step.task === 'hotKey') return 'combo';
  return 'other';
}

// A line of text for a step (screen readers, lists).
function describeStep(step) {
  switch (stepKind(step)) {
    case 'down': return t('step.down', { key: keyLabel(parseInt(step.value, 16) || 0) });
    case 'up': return t('step.up', { key: keyLabel(parseInt(step.value, 16) || 0) });
    case 'delay': return t('step.delay', { ms: step.value });
    case 'combo': return t('step.combo', { keys: comboLabels(step.value).join('+') });
    default: return t('step.other', { task: step.task, value: step.value });
  }
}

// Turns the arguments of one "macroItem" event into a step: key events ("0", "1" press or "0"
// release, set-1 code, E0 flag) and pauses ("2", milliseconds). Keys without a HID usage give
// { unknown: true }.
function stepFromRecording([type, a, b, c]) {
  if (type === '2') return delayStep(Number(a) || 0);
  if (type !== '0') return null;
  const key = keyByScanCode(Number(b) || 0, c === '1');
  if (!key) return { unknown: true };
  return keyStep(a === '1' ? 'down' : 'up', key.usage);
}

// A short summary of a macro's steps: "Ctrl+C, 40 ms, …"
function summarise(steps, limit = 6) {
  const shown = steps.filter((step) => step.task !== 'up').slice(0, limit).map((step) => {
    const kind = stepKind(step);
    if (kind === 'delay') return `${step.value} ms`;
    if (kind === 'combo') return comboLabels(step.value).join('+');
    if (kind === 'down') return keyLabel(parseInt(step.value, 16) || 0);
    return step.task;
  });
  const more = steps.filter((step) => step.task !== 'up').length > limit ? ' …' : '';
  return shown.join(', ') + more;
}

V.steps = { MAX_DELAY_MS, keyStep, delayStep, comboStep, comboLabels, stepKind, describeStep, stepFromRecording, summarise };
})(window.Velmora = window.Velmora || {});
