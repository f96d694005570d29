// What every page of the main window does first: take the language from the settings and
// follow requests from pop-up views to open a device's page.
(function (V) {
'use strict';

const { onEvent } = V.native;
const { setLanguage } = V.i18n;
const { loadSettings } = V.settingsStore;
const { deviceHref } = V.links;

// A pop-up view asks the main window to show a device page with this message.
const OPEN_DEVICE_MESSAGE = 'openDevice,';

async function startPage() {
  setLanguage('');
  onEvent('onBrowserMsg', ([message]) => {
    const text = String(message || '');
    if (!text.startsWith(OPEN_DEVICE_MESSAGE)) return;
    const [folder, deviceId] = text.slice(OPEN_DEVICE_MESSAGE.length).split(',');
    if (folder) location.href = deviceHref(folder, deviceId);
  });
  const settings = await loadSettings();
  setLanguage(settings.values.language || '');
  return settings;
}

V.pageStart = { OPEN_DEVICE_MESSAGE, startPage };
})(window.Velmora = window.Velmora || {});
