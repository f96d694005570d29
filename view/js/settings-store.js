// The client's settings in conf.xml, through "getConf" / "setConf" / "resetConf".
(function (V) {
'use strict';

const { command } = V.native;

// "Ctrl+Alt+K,1" -> { keys: 'Ctrl+Alt+K', registered: true }. The key sequence itself may hold a
// comma (Ctrl+,), so the flag is the part after the last one.
function parseShortcutValue(value) {
  const text = String(value || '');
  const comma = text.lastIndexOf(',');
  if (comma < 0) return { keys: text, registered: false };
  return { keys: text.slice(0, comma), registered: text.slice(comma + 1) === '1' };
}

// Resolves with { status, values } where values maps each setting to its text.
async function loadSettings() {
  const result = await command({ funcname: 'getConf' });
  if (result.status !== 'ok') return { status: result.status, result, values: {} };
  try {
    const list = JSON.parse(result.text);
    return { status: 'ok', values: (Array.isArray(list) && list[0]) || {} };
  } catch (error) {
    return { status: 'failed', result: { status: 'failed', text: result.text }, values: {} };
  }
}

function saveSetting(key, value) {
  return command({ funcname: 'setConf', confKey: key, confValue: String(value) });
}

function resetSettings() {
  return command({ funcname: 'resetConf' });
}

V.settingsStore = { parseShortcutValue, loadSettings, saveSetting, resetSettings };
})(window.Velmora = window.Velmora || {});
