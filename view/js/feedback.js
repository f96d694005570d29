// Feedback for every action: short notes that come and go (read out by screen readers), the
// wording of command outcomes, and buttons that show they are working.
(function (V) {
'use strict';

const { h } = V.dom;
const { t } = V.i18n;

const SHOW_MS = { success: 3500, info: 5000, error: 9000 };
let stack = null;

function toastStack() {
  if (!stack) {
    stack = h('div', { class: 'toasts' });
    stack.append(h('div', { class: 'toasts-polite', role: 'status', 'aria-live': 'polite' }),
                 h('div', { class: 'toasts-urgent', role: 'alert', 'aria-live': 'assertive' }));
    document.body.append(stack);
  }
  return stack;
}

// kind: 'success' | 'info' | 'error'
function notify(kind, text) {
  const region = toastStack().querySelector(kind === 'error' ? '.toasts-urgent' : '.toasts-polite');
  const close = h('button', { class: 'toast-close icon-button', 'aria-label': t('common.dismiss'),
                              title: t('common.dismiss') }, '×');
  const toast = h('div', { class: `toast toast-${kind}` }, h('span', { class: 'toast-text' }, text), close);
  const remove = () => toast.remove();
  close.addEventListener('click', remove);
  region.append(toast);
  setTimeout(remove, SHOW_MS[kind] || SHOW_MS.info);
  while (region.children.length > 4) region.firstChild.remove();
}

// The words for a command's outcome that did not succeed. `failures` maps the program's failure
// texts to the page's own; `feature` names what the user tried, for the "no answer" case.
function describeProblem(result, failures = {}, feature = '') {
  if (result.status === 'unanswered') {
    return feature ? t('answer.unansweredFeature', { feature }) : t('answer.unanswered');
  }
  if (result.status === 'cancelled') return t('answer.cancelled');
  const known = failures[result.text];
  return known ? t(known) : t('answer.failed', { text: result.text || '' });
}

// Marks `button` busy (disabled, spinner, aria-busy) while `work` runs; returns work's result.
async function whileBusy(button, work) {
  if (!button) return work();
  button.disabled = true;
  button.classList.add('busy');
  button.setAttribute('aria-busy', 'true');
  try {
    return await work();
  } finally {
    button.disabled = false;
    button.classList.remove('busy');
    button.removeAttribute('aria-busy');
  }
}

V.feedback = { notify, describeProblem, whileBusy };
})(window.Velmora = window.Velmora || {});
