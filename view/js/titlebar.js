// The title bar of the frameless window: drag to move, double-click to maximise, and the
// minimise, maximise/restore and close buttons.
(function (V) {
'use strict';

const { command, windowRequest } = V.native;
const { h } = V.dom;
const { icon } = V.icons;
const { t } = V.i18n;
const { notify, describeProblem } = V.feedback;
const { imageHref } = V.links;

// The window is maximised when it covers the screen's work area (that is what maximising does).
function isMaximised() {
  return window.innerWidth >= screen.availWidth && window.innerHeight >= screen.availHeight;
}

function windowButton(name, labelKey, onClick, extraClass = '') {
  return h('button', { type: 'button', class: `window-button ${extraClass}`.trim(), 'data-i18n-label': labelKey,
                       'aria-label': t(labelKey), title: t(labelKey), onclick: onClick }, icon(name));
}

function toggleMaximised() {
  if (isMaximised()) windowRequest.restore();
  else windowRequest.maximise();
}

async function minimise() {
  const result = await windowRequest.minimise();
  if (result.status !== 'ok') notify('error', describeProblem(result, {}, t('window.minimise')));
}

async function closeWindow() {
  const result = await command({ funcname: 'closeApp' });
  if (result.status !== 'ok') notify('error', describeProblem(result, {}, t('window.close')));
}

// Moves the window with the pointer while the button is held on the bar (not on its controls).
function makeDraggable(bar) {
  let start = null;
  let pending = null;
  bar.addEventListener('mousedown', (event) => {
    if (event.button !== 0 || event.target.closest('button, a, input, select') || isMaximised()) return;
    start = { x: event.screenX, y: event.screenY, left: window.screenX, top: window.screenY };
    event.preventDefault();
  });
  window.addEventListener('mousemove', (event) => {
    if (!start) return;
    const left = start.left + event.screenX - start.x;
    const top = start.top + event.screenY - start.y;
    if (pending === null) {
      pending = requestAnimationFrame(() => {
        pending = null;
        if (start) windowRequest.move(left, top, window.innerWidth, window.innerHeight);
      });
    }
  });
  window.addEventListener('mouseup', () => { start = null; });
  bar.addEventListener('dblclick', (event) => {
    if (!event.target.closest('button, a, input, select')) toggleMaximised();
  });
}

// Builds the bar. `leading` holds what stands before the brand (a back link on device pages),
// `title` what stands after it.
function titleBar({ leading = null, title = null } = {}) {
  const maximiseButton = windowButton('maximise', 'window.maximise', toggleMaximised);
  const bar = h('header', { class: 'titlebar' },
    leading,
    h('div', { class: 'brand' }, h('img', { src: imageHref('logo.svg'), alt: '', class: 'brand-mark' }),
      h('span', { class: 'brand-name' }, 'Velmora')),
    h('div', { class: 'titlebar-title' }, title),
    h('div', { class: 'window-buttons' },
      windowButton('minimise', 'window.minimise', minimise),
      maximiseButton,
      windowButton('close', 'window.close', closeWindow, 'window-close')));

  const showState = () => {
    const maximised = isMaximised();
    const key = maximised ? 'window.restore' : 'window.maximise';
    maximiseButton.replaceChildren(icon(maximised ? 'restore' : 'maximise'));
    maximiseButton.dataset.i18nLabel = key;
    maximiseButton.setAttribute('aria-label', t(key));
    maximiseButton.title = t(key);
  };
  window.addEventListener('resize', showState);
  showState();
  makeDraggable(bar);
  return bar;
}

V.titlebar = { titleBar };
})(window.Velmora = window.Velmora || {});
