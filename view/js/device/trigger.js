// The key or mouse button that starts a macro: key code flag and scan code of the key map.
(function (V) {
'use strict';

const { h, replaceChildren } = V.dom;
const { t } = V.i18n;
const { keyByCode, keyByScanCode, MOUSE_BUTTONS, MOUSE_FLAG } = V.keys;
const { selectControl } = V.controls;

function hasTrigger(macro) {
  return macro.flag === MOUSE_FLAG || macro.scanCode !== 0;
}

function sameTrigger(a, b) {
  return hasTrigger(a) && a.flag === b.flag && a.scanCode === b.scanCode;
}

function triggerLabel(macro) {
  if (!hasTrigger(macro)) return t('trigger.none');
  if (macro.flag === MOUSE_FLAG) {
    const button = MOUSE_BUTTONS.find((entry) => entry.state === macro.scanCode);
    return button ? t(button.labelKey) : t('trigger.mouseState', { state: macro.scanCode });
  }
  const key = keyByScanCode(macro.scanCode, macro.flag === 1);
  return key ? key.label : t('trigger.scanCode', { code: macro.scanCode });
}

// The control that picks the trigger of `draft` (changed in place); keyboards pick by pressing
// a key, mice from their buttons.
function triggerControl(draft, kind, labelId, onChange) {
  if (kind === 'mouse') {
    const options = [{ value: 0, text: t('trigger.none') }].concat(
      MOUSE_BUTTONS.map((button) => ({ value: button.state, text: t(button.labelKey) })));
    const select = selectControl({ id: `${labelId}-control`, options,
                                   value: draft.flag === MOUSE_FLAG ? draft.scanCode : 0,
                                   onChange: (value) => {
                                     const state = Number(value);
                                     draft.flag = state ? MOUSE_FLAG : 0;
                                     draft.scanCode = state;
                                     onChange();
                                   } });
    select.setAttribute('aria-labelledby', labelId);
    return h('div', { class: 'field-control' }, select);
  }

  let listening = false;
  const caps = h('div', { class: 'shortcut-box', tabindex: '-1', role: 'group', 'aria-labelledby': labelId });
  const choose = h('button', { type: 'button', class: 'button' });
  const clear = h('button', { type: 'button', class: 'button' }, t('shortcut.clear'));
  const draw = () => {
    caps.classList.toggle('listening', listening);
    replaceChildren(caps, listening ? h('span', { class: 'muted' }, t('trigger.pressKey'))
      : hasTrigger(draft) ? h('kbd', {}, triggerLabel(draft)) : h('span', { class: 'muted' }, t('trigger.none')));
    choose.textContent = listening ? t('common.cancel') : t('trigger.choose');
    clear.disabled = !hasTrigger(draft);
  };
  caps.addEventListener('keydown', (event) => {
    if (!listening) return;
    event.preventDefault();
    event.stopPropagation();
    const key = keyByCode(event.code);
    if (!key) return;
    draft.flag = key.e0 ? 1 : 0;
    draft.scanCode = key.scanCode;
    listening = false;
    draw();
    onChange();
    choose.focus();
  });
  caps.addEventListener('blur', () => { listening = false; draw(); });
  choose.addEventListener('click', () => {
    listening = !listening;
    draw();
    if (listening) caps.focus();
  });
  clear.addEventListener('click', () => {
    draft.flag = 0;
    draft.scanCode = 0;
    draw();
    onChange();
  });
  draw();
  return h('div', { class: 'field-control' }, caps, choose, clear);
}

V.trigger = { hasTrigger, sameTrigger, triggerLabel, triggerControl };
})(window.Velmora = window.Velmora || {});
