// The quick settings pop-up (view/device/<folder>/seting.html) that the device's own shortcut
// opens: the device's settings, a way to its full page in the main window, and closing.
(function (V) {
'use strict';

const { h, replaceChildren } = V.dom;
const { t, onLanguageChange } = V.i18n;
const { icon } = V.icons;
const { command } = V.native;
const { startPage, OPEN_DEVICE_MESSAGE } = V.pageStart;
const { watchDevices, deviceName } = V.deviceList;
const { devicePictureHref, currentDeviceFolder } = V.links;
const { notify } = V.feedback;
const { modelOf } = V.models;
const { settingsCards } = V.settingsPanel;

// The pop-up is gone by then if closing worked ("closeView" is never answered).
const CLOSE_CHECK_MS = 2000;

const model = modelOf(currentDeviceFolder());
let device = null;
let looked = false;

function closePopup() {
  command({ funcname: 'closeView' }, { timeoutMs: CLOSE_CHECK_MS })
    .then(() => notify('error', t('quick.cannotClose')));
}

async function openFullPage() {
  const result = await command({ funcname: 'sendMsgToMainBrowser',
                                 msg: `${OPEN_DEVICE_MESSAGE}${model.folder},${device ? device.DeviceID : ''}` });
  if (result.status === 'ok') closePopup();
  else notify('error', t('quick.cannotOpen'));
}

const body = h('main', { class: 'view quick-view' });

function draw() {
  const name = device ? deviceName(device) : model.folder;
  document.title = `${name} – Velmora`;
  const header = h('header', { class: 'quick-header' },
    h('img', { class: 'quick-picture', src: devicePictureHref(model.folder), alt: '' }),
    h('div', { class: 'quick-title' }, h('h1', {}, name),
      h('p', { class: 'muted small' }, device ? t('devices.firmware', { version: device.Version || '?' })
                                              : t(looked ? 'device.notConnected' : 'device.looking'))),
    h('button', { type: 'button', class: 'button', onclick: openFullPage }, t('quick.allSettings')),
    h('button', { type: 'button', class: 'window-button window-close', 'aria-label': t('window.close'),
                  title: t('window.close'), onclick: closePopup }, icon('close')));
  replaceChildren(document.body, header, body);
  replaceChildren(body, h('div', { class: 'view-inner' }, looked ? settingsCards(model, device)
    : h('p', { class: 'muted' }, t('device.looking'))));
}

document.addEventListener('keydown', (event) => {
  if (event.key === 'Escape' && !document.querySelector('.dialog-backdrop')) closePopup();
});
startPage();
draw();
watchDevices((update) => {
  const next = update.status === 'ok'
    ? update.devices.find((entry) => entry.device === model.folder) || null : null;
  const changed = !looked || Boolean(next) !== Boolean(device);
  device = next;
  looked = true;
  if (changed) draw();
});
onLanguageChange(draw);
})(window.Velmora = window.Velmora || {});
