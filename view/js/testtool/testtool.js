// The test tool (the testTool shortcut opens it): every page event as it arrives, and any request
// sent by hand with its answer, for people who look into a device or the program.
(function (V) {
'use strict';

const { h } = V.dom;
const { t } = V.i18n;
const { command, onEvent } = V.native;
const { startPage } = V.pageStart;
const { icon } = V.icons;

const EVENTS = ['devicesChanged', 'macroItem', 'currentPropChanged', 'navStateChanged', 'onDeviceData', 'onBrowserMsg',
                'onSwitchVirtualDevice'];
const KEPT_LINES = 200;

// A text that follows the language setting.
const text = (tag, key, props = {}) => h(tag, Object.assign({ 'data-i18n': key }, props), t(key));

const log = h('ol', { class: 'tool-log', 'aria-live': 'polite', 'aria-labelledby': 'tool-log-title' });

function addLine(kind, text) {
  log.prepend(h('li', { class: `tool-line tool-${kind}` },
    h('span', { class: 'muted' }, new Date().toLocaleTimeString(document.documentElement.lang, { hour12: false })),
    ' ', text));
  while (log.children.length > KEPT_LINES) log.lastChild.remove();
}

const name = h('input', { type: 'text', id: 'tool-name', value: 'getDevicesList', spellcheck: 'false' });
const args = h('textarea', { id: 'tool-args', rows: '4', spellcheck: 'false' }, '{}');
const send = text('button', 'tool.send', { type: 'submit', class: 'button primary' });

async function sendRequest(event) {
  event.preventDefault();
  let members;
  try {
    members = JSON.parse(args.value || '{}');
  } catch (error) {
    addLine('failed', t('tool.badJson', { error: error.message }));
    return;
  }
  const request = Object.assign({}, members, { funcname: name.value.trim() });
  addLine('request', JSON.stringify(request));
  send.disabled = true;
  const result = await command(request);
  send.disabled = false;
  const answer = result.status === 'failed' ? `${result.code}: ${result.text}` : result.text;
  addLine(result.status, `${t(`tool.${result.status}`)} ${answer === undefined ? '' : answer}`);
}

document.body.append(
  h('header', { class: 'quick-header' },
    h('div', { class: 'quick-title' }, text('h1', 'tool.title')),
    h('button', { type: 'button', class: 'window-button window-close', 'data-i18n-label': 'window.close',
                  'aria-label': t('window.close'), title: t('window.close'), onclick: () => command({ funcname: 'closeView' }, { timeoutMs: 1000 }) },
      icon('close'))),
  h('main', { class: 'view quick-view' },
    h('div', { class: 'view-inner' },
      h('form', { class: 'card section', onsubmit: sendRequest },
        text('h2', 'tool.request'),
        text('label', 'tool.name', { for: 'tool-name' }), name,
        text('label', 'tool.args', { for: 'tool-args' }), args,
        h('div', { class: 'button-row' }, send)),
      h('section', { class: 'card section' }, text('h2', 'tool.log', { id: 'tool-log-title' }), log))));
for (const event of EVENTS) onEvent(event, (values) => addLine('event', `${event} ${JSON.stringify(values)}`));
startPage();
})(window.Velmora = window.Velmora || {});
