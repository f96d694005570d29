// A device's page (view/device/<folder>/index.html): the device's settings, its macros and their
// backup. The hash may name the device ("device=VK870-0001"), the tab ("tab=macros") and a macro
// to open in the editor ("edit=0", or "edit=new").
(function (V) {
'use strict';

const { h, replaceChildren } = V.dom;
const { t, onLanguageChange } = V.i18n;
const { icon } = V.icons;
const { titleBar } = V.titlebar;
const { startPage } = V.pageStart;
const { watchDevices, deviceName } = V.deviceList;
const { homeHref, devicePictureHref, imageHref, currentDeviceFolder, hashParams } = V.links;
const { notify } = V.feedback;
const { modelOf } = V.models;
const { settingsCards } = V.settingsPanel;
const { hotkeySection } = V.hotkeySection;
const { macrosPanel } = V.macrosPanel;
const { backupPanel } = V.backupPanel;
const { tabs } = V.tabs;

const model = modelOf(currentDeviceFolder());
const params = hashParams();
const wantedId = params.get('device');
let device = null;
let looked = false; // the device list has been read at least once
let currentTab = params.get('tab') || (model.generic ? 'macros' : 'settings');

const titleText = h('span');
const main = h('main', { class: 'view', tabindex: '-1' });
const backLink = h('a', { class: 'back-link', href: homeHref('devices') }, icon('back'), h('span'));
const heroSlot = h('div', { class: 'slot' });
const bannerSlot = h('div', { class: 'slot' });
const settingsSlot = h('div', { class: 'tab-panel' });
let macros = null;

function pageName() {
  if (model.generic) return t(`devices.generic.${model.kind}`);
  return device ? deviceName(device) : model.folder;
}

function hero() {
  const picture = model.generic ? imageHref(`generic-${model.kind}.svg`) : devicePictureHref(model.folder);
  let facts;
  if (model.generic) facts = h('p', { class: 'muted' }, t(`devices.generic.${model.kind}.hint`));
  else if (device) {
    facts = h('dl', { class: 'facts' },
      h('dt', {}, t('device.firmware')), h('dd', { class: 'device-version' }, device.Version || '?'),
      h('dt', {}, t('device.serial')), h('dd', { class: 'mono' }, device.SN || '?'),
      h('dt', {}, t('device.id')), h('dd', { class: 'mono' }, device.DeviceID));
  } else facts = h('p', { class: 'muted' }, t(looked ? 'device.notConnectedHint' : 'device.looking'));
  const state = model.generic || !looked ? null
    : h('span', { class: `badge ${device ? 'ok' : 'warning'}`, id: 'device-state' },
      t(device ? 'devices.connected' : 'device.notConnected'));
  return h('section', { class: 'card device-hero' },
    h('img', { class: 'picture', src: picture, alt: t('devices.pictureOf', { name: pageName() }) }),
    h('div', { class: 'device-hero-text' },
      h('div', { class: 'device-hero-title' }, h('h1', { id: 'device-name' }, pageName()), state), facts));
}

// The parts that follow the device coming and going.
function drawDevice() {
  document.title = `${pageName()} – Velmora`;
  titleText.textContent = pageName();
  replaceChildren(heroSlot, hero());
  replaceChildren(bannerSlot, !model.generic && looked && !device
    ? h('div', { class: 'banner', role: 'status' }, h('p', {}, t('device.unplugged', { name: pageName() }))) : null);
  if (!looked) replaceChildren(settingsSlot, h('p', { class: 'muted' }, t('device.looking')));
  else replaceChildren(settingsSlot, settingsCards(model, device), device ? hotkeySection(device) : null);
}

function draw() {
  backLink.lastChild.textContent = t('device.back');
  macros = macrosPanel(model);
  const panels = [];
  if (model.groups.length) panels.push({ id: 'settings', label: t('device.tab.settings'), build: () => settingsSlot });
  panels.push({ id: 'macros', label: t('device.tab.macros'), build: () => macros.element });
  panels.push({ id: 'backup', label: t('device.tab.backup'), build: () => backupPanel(model, () => macros.reload()) });
  replaceChildren(main, h('div', { class: 'view-inner' }, heroSlot, bannerSlot,
    tabs(panels, currentTab, (id) => { currentTab = id; })));
  drawDevice();
}

function pickDevice(devices) {
  return devices.find((entry) => entry.DeviceID === wantedId)
    || (!wantedId && devices.find((entry) => entry.device === model.folder)) || null;
}

document.body.append(titleBar({ leading: backLink, title: titleText }), h('div', { class: 'app-body' }, main));
startPage();
draw();
const edit = params.get('edit');
if (edit !== null && currentTab === 'macros') macros.editWhenReady(edit === 'new' ? -1 : Number(edit));

if (!model.generic) {
  watchDevices((update) => {
    if (update.status !== 'ok' && looked) return;
    const next = update.status === 'ok' ? pickDevice(update.devices) : null;
    const changed = !looked || Boolean(next) !== Boolean(device) || (next && device && next.Version !== device.Version);
    if (looked && device && !next) notify('info', t('devices.left', { name: pageName() }));
    if (looked && !device && next) notify('info', t('devices.arrived', { name: deviceName(next) }));
    device = next;
    looked = true;
    if (changed) drawDevice();
  });
}
onLanguageChange(draw);
})(window.Velmora = window.Velmora || {});
