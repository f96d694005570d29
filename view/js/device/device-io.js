// Reading and writing one device's properties and memory through the device commands.
(function (V) {
'use strict';

const { command } = V.native;

// "0x01,0xab" -> [1, 171]
function parseBytes(text) {
  if (!text) return [];
  return text.split(',').map((item) => parseInt(item, 16) & 0xff);
}

// [1, 171] -> "0x01,0xab"
function formatBytes(bytes) {
  return bytes.map((byte) => `0x${(byte & 0xff).toString(16).padStart(2, '0')}`).join(',');
}

const WRITE_FAILURES = {
  'writeDevicesProp failed!': 'device.writeRefused',
  'writeByAddr failed!': 'device.writeRefused',
  'writeByAddr failed PARAMSIZE not fit PARAMDATA!': 'device.writeRefused',
};

// Reads and writes `source` ({ prop, size } or { address, size }) of `device` (an entry of the
// device list). Reads resolve with { status, bytes }, writes with the command's result.
function deviceIo(device) {
  const target = { HardwareID: device.HardwareID, DevicePath: device.DevicePath };
  const where = (source) => (source.prop !== undefined
    ? { PARAMID: source.prop }
    : { PARAMADDRESS: `0x${source.address.toString(16)}` });
  return {
    async read(source) {
      const result = await command(source.prop !== undefined ? 'readDevicesProp' : 'readByAddr',
                                   Object.assign({ PARAMSIZE: source.size }, target, where(source)));
      return result.status === 'ok' ? { status: 'ok', bytes: parseBytes(result.text) } : result;
    },
    write(source, bytes) {
      return command(source.prop !== undefined ? 'writeDevicesProp' : 'writeByAddr',
                     Object.assign({ PARAMSIZE: bytes.length, PARAMDATA: formatBytes(bytes) }, target, where(source)));
    },
  };
}

V.deviceIo = { parseBytes, formatBytes, WRITE_FAILURES, deviceIo };
})(window.Velmora = window.Velmora || {});
