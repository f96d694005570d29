// The attached devices ("getDevicesList"), kept current through the "devicesChanged" event.
(function (V) {
'use strict';

const { command, onEvent } = V.native;

// Several events arrive for one plug or unplug; one look at the list after they settle.
const SETTLE_MS = 150;

async function fetchDevices() {
  const result = await command({ funcname: 'getDevicesList' });
  if (result.status !== 'ok') return { status: result.status, result, devices: [] };
  try {
    const list = JSON.parse(result.text);
    return { status: 'ok', devices: Array.isArray(list) ? list : [] };
  } catch (error) {
    return { status: 'failed', result: { status: 'failed', text: result.text }, devices: [] };
  }
}

// Calls onUpdate({ status, devices, added, removed }) now and after every change of the list.
function watchDevices(onUpdate) {
  let known = null;
  let timer = null;
  const refresh = async () => {
    const update = await fetchDevices();
    if (update.status === 'ok') {
      const before = known || [];
      const ids = (list) => new Set(list.map((device) => device.DeviceID));
      const beforeIds = ids(before);
      const nowIds = ids(update.devices);
      update.added = known ? update.devices.filter((device) => !beforeIds.has(device.DeviceID)) : [];
      update.removed = before.filter((device) => !nowIds.has(device.DeviceID));
      known = update.devices;
    }
    onUpdate(update);
  };
  onEvent('devicesChanged', () => {
    clearTimeout(timer);
    timer = setTimeout(refresh, SETTLE_MS);
  });
  refresh();
  return refresh;
}

function deviceName(device) {
  return device.productName || device.productCN || device.device || device.DeviceID;
}

V.deviceList = { fetchDevices, watchDevices, deviceName };
})(window.Velmora = window.Velmora || {});
