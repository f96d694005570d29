// The main page: title bar, navigation between the device list and the settings.
(function (V) {
'use strict';

const { h } = V.dom;
const { t, translateTree } = V.i18n;
const { icon } = V.icons;
const { titleBar } = V.titlebar;
const { startPage } = V.pageStart;
const { devicesView } = V.devicesView;
const { settingsView } = V.settingsView;

const SECTIONS = ['devices', 'settings'];

function railLink(section, iconName) {
  return h('a', { class: 'rail-link', href: `#${section}`, 'data-section': section },
    icon(iconName), h('span', { 'data-i18n': `nav.${section}` }, t(`nav.${section}`)));
}

function showSection() {
  const wanted = location.hash.replace(/^#/, '').split('&')[0];
  const section = SECTIONS.includes(wanted) ? wanted : 'devices';
  for (const name of SECTIONS) {
    document.getElementById(`view-${name}`).hidden = name !== section;
    const link = document.querySelector(`.rail-link[data-section="${name}"]`);
    if (name === section) link.setAttribute('aria-current', 'page');
    else link.removeAttribute('aria-current');
  }
}

const settingsReady = startPage();
const devices = h('main', { class: 'view', id: 'view-devices', tabindex: '-1' });
const settings = h('main', { class: 'view', id: 'view-settings', tabindex: '-1' });
document.body.append(
  titleBar(),
  h('div', { class: 'app-body' },
    h('nav', { class: 'rail', 'data-i18n-label': 'nav.label', 'aria-label': t('nav.label') },
      railLink('devices', 'devices'), railLink('settings', 'settings'),
      h('div', { class: 'rail-footer', 'data-i18n': 'nav.footer' }, t('nav.footer'))),
    devices, settings));
devicesView(devices, settingsReady);
settingsView(settings, settingsReady);
translateTree(document);
window.addEventListener('hashchange', showSection);
showSection();
})(window.Velmora = window.Velmora || {});
