// Addresses inside view/ and the paths the profile commands take (relative to the application
// directory, which holds view/).
(function (V) {
'use strict';

const VIEW_ROOT = new URL('../', document.currentScript.src);

function homeHref(section = 'devices') {
  return new URL(`index.html#${section}`, VIEW_ROOT).href;
}

// A device's page; the hash picks the device among several of one model, and a tab.
function deviceHref(folder, deviceId, tab = '') {
  const params = new URLSearchParams();
  if (deviceId) params.set('device', deviceId);
  if (tab) params.set('tab', tab);
  return new URL(`device/${encodeURIComponent(folder)}/index.html#${params}`, VIEW_ROOT).href;
}

function devicePictureHref(folder) {
  return new URL(`device/${encodeURIComponent(folder)}/picture.svg`, VIEW_ROOT).href;
}

function imageHref(name) {
  return new URL(`img/${name}`, VIEW_ROOT).href;
}

// The key-map file of a device page folder, as the profile commands name it.
function keyMapPath(folder) {
  return `view/device/${folder}/xml/configuration.xml`;
}

// The empty key map that "start again" copies over a device's key map.
const EMPTY_KEY_MAP_PATH = 'view/xml/empty-configuration.xml';

// The device page folder this page lies in ("VK870" for view/device/VK870/index.html).
function currentDeviceFolder() {
  const parts = location.pathname.split('/');
  return decodeURIComponent(parts[parts.length - 2] || '');
}

// Parameters of this page's hash: "#device=VK870-0001&tab=macros".
function hashParams() {
  return new URLSearchParams(location.hash.replace(/^#/, ''));
}

V.links = { homeHref, deviceHref, devicePictureHref, imageHref, keyMapPath, EMPTY_KEY_MAP_PATH, currentDeviceFolder, hashParams };
})(window.Velmora = window.Velmora || {});
