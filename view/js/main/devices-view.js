// The device list of the main page: one card per attached device, following plug and unplug,
// and the key maps for other makers' keyboards and mice.
(function (V) {
'use strict';

const { h, replaceChildren } = V.dom;
const { t, onLanguageChange } = V.i18n;
const { watchDevices, deviceName } = V.deviceList;
const { deviceHref, devicePictureHref, imageHref } = V.links;
const { notify, describeProblem } = V.feedback;
const { GENERIC_FOLDERS } = V.models;
const { keyMappingSwitch } = V.keyMappingSwitch;

function deviceCard(device) {
  const name = deviceName(device);
  // A page package installed later may come without a picture of its own.
  const drawn = imageHref(`generic-${device.productType === 'mouse' ? 'mouse' : 'keyboard'}.svg`);
  const useDrawn = (event) => { if (event.target.src !== drawn) event.target.src = drawn; };
  const card = h('a', { class: 'card device-card', href: deviceHref(device.device, device.DeviceID),
                        'data-device-id': device.DeviceID, title: name },
    h('img', { class: 'picture', src: devicePictureHref(device.device), alt: t('devices.pictureOf', { name }),
               onerror: useDrawn }),
    h('div', { class: 'device-card-name' }, name),
    h('div', { class: 'device-card-meta' },
      h('span', { class: 'status-dot' }, t('devices.connected')),
      h('span', { class: 'device-version' }, t('devices.firmware', { version: device.Version || '?' }))),
    device.description ? h('div', { class: 'small muted' }, device.description) : null,
    h('span', { class: 'button device-card-open' }, t('devices.open')));
  return card;
}

function genericCard(folder, kind) {
  const name = t(`devices.generic.${kind}`);
  return h('a', { class: 'card device-card compact', href: deviceHref(folder, ''), title: name },
    h('img', { class: 'picture', src: imageHref(`generic-${kind}.svg`), alt: '' }),
    h('div', { class: 'device-card-text' },
      h('div', { class: 'device-card-name' }, name),
      h('div', { class: 'small muted' }, t(`devices.generic.${kind}.hint`)),
      h('span', { class: 'button device-card-open' }, t('devices.editMacros'))));
}

function devicesView(container, settingsReady) {
  const count = h('p', { class: 'muted', id: 'device-count' });
  const grid = h('div', { class: 'device-grid', id: 'device-grid', 'aria-live': 'polite', 'aria-busy': 'true' });
  const others = h('div', { class: 'device-grid wide' });
  const mappingSlot = h('div');
  let last = null;

  const draw = () => {
    if (!last) {
      count.textContent = t('devices.looking');
      return;
    }
    grid.setAttribute('aria-busy', 'false');
    if (last.status !== 'ok') {
      count.textContent = '';
      const retry = h('button', { type: 'button', class: 'button', onclick: () => refresh() }, t('common.retry'));
      replaceChildren(grid, h('div', { class: 'banner error', style: 'grid-column: 1 / -1' },
        h('p', {}, t('devices.listFailed'), ' ', describeProblem(last.result, {}, t('devices.list'))), retry));
      return;
    }
    const devices = last.devices;
    count.textContent = devices.length ? t('devices.count', { n: devices.length }) : '';
    if (!devices.length) {
      replaceChildren(grid, h('div', { class: 'card empty-state', style: 'grid-column: 1 / -1' },
        h('img', { class: 'picture', src: imageHref('plug-in.svg'), alt: '' }),
        h('h2', {}, t('devices.none')),
        h('p', { class: 'muted' }, t('devices.noneHint'))));
      return;
    }
    replaceChildren(grid, devices.map(deviceCard));
  };

  const refresh = watchDevices((update) => {
    const first = last === null;
    last = update;
    draw();
    if (first || update.status !== 'ok') return;
    for (const device of update.added) notify('info', t('devices.arrived', { name: deviceName(device) }));
    for (const device of update.removed) notify('info', t('devices.left', { name: deviceName(device) }));
  });

  const drawOthers = () => {
    replaceChildren(others, GENERIC_FOLDERS.map(({ folder, kind }) => genericCard(folder, kind)));
  };

  replaceChildren(container,
    h('div', { class: 'view-inner' },
      h('div', { class: 'view-header' },
        h('div', {}, h('h1', { 'data-i18n': 'devices.title' }, t('devices.title')), count)),
      grid,
      h('section', { class: 'card section', 'aria-labelledby': 'other-devices-heading' },
        h('div', {},
          h('h2', { id: 'other-devices-heading', 'data-i18n': 'devices.others' }, t('devices.others')),
          h('p', { class: 'muted small', 'data-i18n': 'devices.othersHint' }, t('devices.othersHint'))),
        mappingSlot,
        others)));
  mappingSlot.append(keyMappingSwitch(settingsReady));
  drawOthers();
  draw();
  onLanguageChange(() => {
    draw();
    drawOthers();
  });
}

V.devicesView = { devicesView };
})(window.Velmora = window.Velmora || {});
