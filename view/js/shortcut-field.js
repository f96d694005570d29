// A global shortcut shown as key caps and recorded by pressing it. Stored as Qt's portable
// key-sequence text ("Ctrl+Alt+Shift+K").
(function (V) {
'use strict';

const { h, replaceChildren } = V.dom;
const { t } = V.i18n;
const { keyByCode, MODIFIER_CODES } = V.keys;

const FUNCTION_KEY = /^F([1-9]|1[0-2])$/;

// The parts of a key-sequence text; "Ctrl++" is Ctrl and the plus key.
function splitShortcut(text) {
  if (!text) return [];
  if (text === '+') return ['+'];
  if (text.endsWith('++')) return [...text.slice(0, -2).split('+').filter(Boolean), '+'];
  return text.split('+').filter(Boolean);
}

// The key-sequence text of a key press, or null while only modifiers are down or for keys a
// shortcut cannot use.
function shortcutFromEvent(event) {
  if (MODIFIER_CODES.has(event.code)) return null;
  const key = keyByCode(event.code);
  if (!key) return null;
  const parts = [];
  if (event.ctrlKey) parts.push('Ctrl');
  if (event.altKey) parts.push('Alt');
  if (event.shiftKey) parts.push('Shift');
  if (event.metaKey) parts.push('Meta');
  parts.push(key.qt);
  return parts.join('+');
}

// System-wide shortcuts need Ctrl, Alt or Super, unless they are a function key.
function isUsableShortcut(text) {
  const parts = splitShortcut(text);
  const key = parts[parts.length - 1];
  return FUNCTION_KEY.test(key) || parts.some((part) => part === 'Ctrl' || part === 'Alt' || part === 'Meta');
}

function keyCaps(text, emptyKey = 'shortcut.none') {
  const parts = splitShortcut(text);
  if (!parts.length) return h('span', { class: 'muted' }, t(emptyKey));
  return h('span', { class: 'keys' }, parts.map((part) => h('kbd', {}, part === 'Meta' ? 'Super' : part)));
}

// onRecorded(text) is called with a new shortcut ("" when cleared); it returns a promise and the
// field shows its outcome through setStatus.
function shortcutField({ labelId, onRecorded, allowClear = false }) {
  let value = '';
  let listening = false;
  const box = h('div', { class: 'shortcut-box', tabindex: '-1', 'aria-labelledby': labelId, role: 'group' });
  const status = h('span', { class: 'badge', hidden: true });
  const hint = h('span', { class: 'small muted', 'aria-live': 'polite' });
  const change = h('button', { type: 'button', class: 'button' }, t('shortcut.change'));
  const clear = allowClear ? h('button', { type: 'button', class: 'button' }, t('shortcut.clear')) : null;

  const draw = () => {
    replaceChildren(box, listening ? h('span', { class: 'muted' }, t('shortcut.pressKeys')) : keyCaps(value));
    box.classList.toggle('listening', listening);
    change.textContent = listening ? t('common.cancel') : t('shortcut.change');
  };
  const stop = () => {
    listening = false;
    draw();
  };
  const commit = async (text) => {
    stop();
    hint.textContent = '';
    change.disabled = true;
    if (clear) clear.disabled = true;
    try {
      await onRecorded(text);
    } finally {
      change.disabled = false;
      if (clear) clear.disabled = false;
    }
  };

  box.addEventListener('keydown', (event) => {
    if (!listening) return;
    event.preventDefault();
    event.stopPropagation();
    if (event.code === 'Escape' && !event.ctrlKey && !event.altKey && !event.shiftKey && !event.metaKey) {
      stop();
      change.focus();
      return;
    }
    const text = shortcutFromEvent(event);
    if (!text) return;
    if (!isUsableShortcut(text)) {
      hint.textContent = t('shortcut.needsModifier');
      return;
    }
    commit(text).then(() => change.focus());
  });
  box.addEventListener('blur', () => { if (listening) stop(); });
  change.addEventListener('click', () => {
    if (listening) {
      stop();
      return;
    }
    listening = true;
    hint.textContent = '';
    draw();
    box.focus();
  });
  if (clear) clear.addEventListener('click', () => commit(''));

  draw();
  return {
    element: h('div', { class: 'field-control' }, box, change, clear, status, hint),
    setValue(text) {
      value = text || '';
      draw();
    },
    // kind: 'ok' | 'taken' | 'saving' | null
    setStatus(kind) {
      status.hidden = !kind;
      if (!kind) return;
      status.className = `badge ${kind === 'ok' ? 'ok' : kind === 'taken' ? 'danger' : ''}`;
      status.textContent = t(`shortcut.status.${kind}`);
    },
    setHint(text) {
      hint.textContent = text;
    },
  };
}

V.shortcutField = { shortcutField };
})(window.Velmora = window.Velmora || {});
