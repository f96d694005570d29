// The editable list of a macro's steps: change a key or a delay, move a step up or down
// (buttons, or Alt+Up / Alt+Down), delete it (button, or Delete on the row), and insert after
// the row last worked on.
(function (V) {
'use strict';

const { h, replaceChildren } = V.dom;
const { t } = V.i18n;
const { icon } = V.icons;
const { allKeys, keyByCode, MODIFIER_BITS, MODIFIER_CODES } = V.keys;
const { stepKind, describeStep, keyStep, delayStep, comboStep, comboLabels, MAX_DELAY_MS } = V.steps;

const KIND_ICON = { down: 'keyDown', up: 'keyUp', delay: 'clock', combo: 'combo', other: 'edit' };

function keySelect(step, onChange) {
  const usage = parseInt(step.value, 16) || 0;
  const keys = allKeys();
  const select = h('select', { 'aria-label': t('step.keyLabel') },
    keys.some((key) => key.usage === usage) ? null : h('option', { value: String(usage), selected: true }, `0x${step.value}`),
    keys.map((key) => h('option', { value: String(key.usage), selected: key.usage === usage }, key.label)));
  select.addEventListener('change', () => onChange(keyStep(step.task, Number(select.value))));
  return select;
}

function delayInput(step, onChange) {
  const input = h('input', { type: 'number', min: '0', max: String(MAX_DELAY_MS), step: '10', value: step.value,
                             'aria-label': t('step.delayLabel') });
  input.addEventListener('change', () => {
    const value = Number(input.value);
    const valid = Number.isFinite(value) && value >= 0 && value <= MAX_DELAY_MS;
    input.setAttribute('aria-invalid', valid ? 'false' : 'true');
    if (valid) onChange(delayStep(value));
  });
  return h('span', { class: 'field-control' }, input, h('span', { class: 'muted' }, 'ms'));
}

// A key combination, changed by pressing the new one while its box has focus.
function comboEditor(step, onChange) {
  let listening = false;
  const box = h('span', { class: 'shortcut-box', tabindex: '-1', role: 'group', 'aria-label': t('step.comboLabel') });
  const change = h('button', { type: 'button', class: 'button' });
  const draw = () => {
    box.classList.toggle('listening', listening);
    replaceChildren(box, listening ? h('span', { class: 'muted' }, t('shortcut.pressKeys'))
      : h('span', { class: 'keys' }, comboLabels(step.value).map((name) => h('kbd', {}, name))));
    change.textContent = listening ? t('common.cancel') : t('shortcut.change');
  };
  box.addEventListener('keydown', (event) => {
    if (!listening) return;
    event.preventDefault();
    event.stopPropagation();
    const key = keyByCode(event.code);
    if (!key || MODIFIER_CODES.has(event.code)) return;
    const modifiers = (event.ctrlKey ? MODIFIER_BITS.ctrl : 0) | (event.shiftKey ? MODIFIER_BITS.shift : 0)
      | (event.altKey ? MODIFIER_BITS.alt : 0) | (event.metaKey ? MODIFIER_BITS.meta : 0);
    listening = false;
    onChange(comboStep(modifiers, key.usage));
  });
  box.addEventListener('blur', () => { listening = false; draw(); });
  change.addEventListener('click', () => {
    listening = !listening;
    draw();
    if (listening) box.focus();
  });
  draw();
  return h('span', { class: 'field-control' }, box, change);
}

function stepList({ steps, onChange }) {
  const list = h('ol', { class: 'steps', 'aria-label': t('macro.steps') });
  const empty = h('p', { class: 'muted steps-empty' }, t('macro.noSteps'));
  let selected = -1;

  const changed = (focusIndex, focusSelector) => {
    draw();
    onChange();
    if (focusIndex >= 0 && list.children[focusIndex]) {
      const row = list.children[focusIndex];
      (focusSelector && row.querySelector(focusSelector) || row).focus();
    }
  };
  const move = (index, by) => {
    const to = index + by;
    if (to < 0 || to >= steps.length) return;
    const [step] = steps.splice(index, 1);
    steps.splice(to, 0, step);
    selected = to;
    changed(to, by < 0 ? '.move-up' : '.move-down');
  };
  const remove = (index) => {
    steps.splice(index, 1);
    selected = Math.min(index, steps.length - 1);
    changed(selected);
  };

  const row = (step, index) => {
    const kind = stepKind(step);
    const replace = (next) => {
      steps[index] = next;
      selected = index;
      changed(-1);
    };
    const editor = kind === 'down' || kind === 'up' ? keySelect(step, replace)
      : kind === 'delay' ? delayInput(step, replace)
      : kind === 'combo' ? comboEditor(step, replace)
      : h('span', { class: 'muted mono' }, `${step.task} ${step.value}`);
    const item = h('li', { class: `step ${index === selected ? 'selected' : ''}`, tabindex: '-1',
                           'aria-label': `${index + 1}. ${describeStep(step)}` },
      h('span', { class: 'step-number', 'aria-hidden': 'true' }, String(index + 1)),
      h('span', { class: `step-icon step-${kind}`, 'aria-hidden': 'true' }, icon(KIND_ICON[kind])),
      h('span', { class: 'step-kind' }, t(`step.kind.${kind}`)),
      h('span', { class: 'step-editor' }, editor),
      h('span', { class: 'step-actions' },
        h('button', { type: 'button', class: 'icon-button move-up', disabled: index === 0,
                      'aria-label': t('step.moveUp'), title: t('step.moveUp'), onclick: () => move(index, -1) }, icon('up')),
        h('button', { type: 'button', class: 'icon-button move-down', disabled: index === steps.length - 1,
                      'aria-label': t('step.moveDown'), title: t('step.moveDown'), onclick: () => move(index, 1) }, icon('down')),
        h('button', { type: 'button', class: 'icon-button step-delete', 'aria-label': t('step.delete'),
                      title: t('step.delete'), onclick: () => remove(index) }, icon('trash'))));
    item.addEventListener('focusin', () => {
      if (selected === index) return;
      const before = list.querySelector('.step.selected');
      if (before) before.classList.remove('selected');
      selected = index;
      item.classList.add('selected');
    });
    item.addEventListener('keydown', (event) => {
      if (event.altKey && (event.key === 'ArrowUp' || event.key === 'ArrowDown')) {
        event.preventDefault();
        move(index, event.key === 'ArrowUp' ? -1 : 1);
      } else if (event.key === 'Delete' && event.target === item) {
        event.preventDefault();
        remove(index);
      }
    });
    return item;
  };

  function draw() {
    replaceChildren(list, steps.map(row));
    empty.hidden = steps.length > 0;
  }

  // Inserts after the row last worked on (or at the end) and puts the focus on the first new row.
  function insert(newSteps, focusSelector) {
    const at = selected >= 0 && selected < steps.length ? selected + 1 : steps.length;
    steps.splice(at, 0, ...newSteps);
    selected = at + newSteps.length - 1;
    changed(at, focusSelector);
  }

  draw();
  return {
    element: h('div', { class: 'steps-box' }, list, empty),
    insertDelay: () => insert([delayStep(50)], 'input'),
    insertKey: () => {
      const usage = keyByCode('KeyA').usage;
      insert([keyStep('down', usage), delayStep(30), keyStep('up', usage)], 'select');
    },
    insertCombo: () => insert([comboStep(MODIFIER_BITS.ctrl, keyByCode('KeyC').usage)], '.button'),
    // Appends recorded steps at the end.
    append(step) {
      steps.push(step);
      selected = steps.length - 1;
      draw();
      onChange();
      list.lastChild.scrollIntoView({ block: 'nearest' });
    },
    redraw: draw,
  };
}

V.stepList = { stepList };
})(window.Velmora = window.Velmora || {});
