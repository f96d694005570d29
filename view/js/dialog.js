// Modal dialogs inside the page: focus stays inside while open, Esc closes, and focus returns
// to where it was.
(function (V) {
'use strict';

const { h, uid } = V.dom;
const { t } = V.i18n;
const { icon } = V.icons;

const FOCUSABLE = 'button:not([disabled]), [href], input:not([disabled]), select:not([disabled]), [tabindex="0"]';

// Opens a dialog; `build(close, requestClose)` returns { body, footer } nodes. `close` always
// closes; `requestClose` (also Esc and the close button) first asks `canClose()`, which may
// answer with a promise. `onClose` runs once when the dialog goes.
function openDialog({ title, size = '', build, onClose = () => {}, canClose = () => true }) {
  const previous = document.activeElement;
  const titleId = uid('dialog-title');
  let closed = false;
  const close = () => {
    if (closed) return;
    closed = true;
    backdrop.remove();
    onClose();
    if (previous && previous.focus) previous.focus();
  };
  const tryClose = async () => { if (await canClose()) close(); };
  const { body, footer } = build(close, tryClose);
  const dialog = h('div', { class: `dialog ${size}`.trim(), role: 'dialog', 'aria-modal': 'true', 'aria-labelledby': titleId },
    h('div', { class: 'dialog-header' },
      h('h2', { id: titleId }, title),
      h('button', { type: 'button', class: 'icon-button', 'aria-label': t('common.close'), title: t('common.close'),
                    onclick: tryClose }, icon('close'))),
    h('div', { class: 'dialog-body' }, body),
    footer ? h('div', { class: 'dialog-footer' }, footer) : null);
  const backdrop = h('div', { class: 'dialog-backdrop' }, dialog);
  backdrop.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && !event.defaultPrevented) {
      event.preventDefault();
      tryClose();
    } else if (event.key === 'Tab') {
      const items = Array.from(dialog.querySelectorAll(FOCUSABLE)).filter((item) => item.offsetParent !== null);
      if (!items.length) return;
      const first = items[0];
      const last = items[items.length - 1];
      if (event.shiftKey && document.activeElement === first) {
        event.preventDefault();
        last.focus();
      } else if (!event.shiftKey && document.activeElement === last) {
        event.preventDefault();
        first.focus();
      }
    }
  });
  document.body.append(backdrop);
  const autofocus = dialog.querySelector('[data-autofocus]') || dialog.querySelector(FOCUSABLE);
  if (autofocus) autofocus.focus();
  return { close, element: dialog };
}

// Asks a yes/no question; resolves with true when confirmed.
function confirmDialog({ title, text, confirmText, danger = false }) {
  return new Promise((resolve) => {
    let answer = false;
    openDialog({
      title,
      size: 'small',
      onClose: () => resolve(answer),
      build: (close) => ({
        body: h('p', {}, text),
        footer: [
          h('button', { type: 'button', class: 'button', 'data-autofocus': true, onclick: close }, t('common.cancel')),
          h('button', { type: 'button', class: `button ${danger ? 'danger' : 'primary'}`,
                        onclick: () => { answer = true; close(); } }, confirmText),
        ],
      }),
    });
  });
}

V.dialog = { openDialog, confirmDialog };
})(window.Velmora = window.Velmora || {});
