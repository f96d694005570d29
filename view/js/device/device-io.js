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
  const address = (source) => `0x${source.address.toString(16)}`;
  return {
    async read(source) {
      const request = source.prop !== undefined
        ? { funcname: 'readDevicesProp', PARAMID: source.prop }
        : { funcname: 'readByAddr', PARAMADDRESS: address(source) };
      const result = await command({ ...request, ...target, PARAMSIZE: source.size });
      return result.status === 'ok' ? { status: 'ok', bytes: parseBytes(result.text) } : result;
    },
    write(source, bytes) {
      const request = source.prop !== undefined
        ? { funcname: 'writeDevicesProp', PARAMID: source.prop }
        : { funcname: 'writeByAddr', PARAMADDRESS: address(source) };
      return command({ ...request, ...target, PARAMSIZE: bytes.length, PARAMDATA: formatBytes(bytes) });
    },
  };
}

V.deviceIo = { WRITE_FAILURES, deviceIo };
})(window.Velmora = window.Velmora || {});
