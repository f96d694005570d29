// Waiting for the program's file dialogs ("saveFileDialog", "openFileDialog"). The user may take
// long, so the wait is long, shown, and can be given up; when no dialog appears at all, the page
// says what that probably means.
(function (V) {
'use strict';

const { h } = V.dom;
const { t } = V.i18n;
const { command } = V.native;

const DIALOG_TIMEOUT_MS = 10 * 60 * 1000;
const NO_DIALOG_HINT_MS = 4000;

// Resolves with { status: 'ok', path }, { status: 'cancelled' } when the user gave up or closed
// the dialog, or the command's result otherwise. `place` receives the waiting note while it shows.
async function pickFile(kind, place) {
  let cancel = null;
  const giveUp = h('button', { type: 'button', class: 'button', onclick: () => cancel && cancel() }, t('common.cancel'));
  const hint = h('p', { class: 'small' });
  const note = h('div', { class: 'banner info', role: 'status' },
    h('div', { style: 'flex: 1' }, h('p', {}, t('file.waiting')), hint), giveUp);
  const timer = setTimeout(() => { hint.textContent = t('file.noDialog'); }, NO_DIALOG_HINT_MS);
  place.replaceChildren(note);
  const result = await command(kind === 'save' ? { funcname: 'saveFileDialog' } : { funcname: 'openFileDialog' },
                               { timeoutMs: DIALOG_TIMEOUT_MS, onCancel: (fn) => { cancel = fn; } });
  clearTimeout(timer);
  note.remove();
  if (result.status === 'ok' && result.text) return { status: 'ok', path: result.text };
  if (result.status === 'cancelled' || result.text === "doesn't select file") return { status: 'cancelled' };
  return result;
}

V.fileDialog = { pickFile };
})(window.Velmora = window.Velmora || {});
