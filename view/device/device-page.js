// The demo device pages: finds this page's device in the device list and shows a few of its
// bytes. The page folder's name is the product number the list names in "device".
(function () {
  'use strict';
  var folder = location.pathname.split('/').slice(-2, -1)[0];
  var out = document.getElementById('device');
  function show(text) { out.textContent = text; }
  Bridge.call({ funcname: 'getDevicesList' }, 3000).then(function (answer) {
    var list = answer.ok ? JSON.parse(answer.text) : [];
    var mine = list.filter(function (d) { return d.device === folder; })[0];
    if (!mine) { show('Not attached.'); return null; }
    show(mine.productName + ' ' + mine.DeviceID + ', firmware ' + mine.Version + ', SN ' + mine.SN);
    return Bridge.call({ funcname: 'readByAddr', HardwareID: mine.HardwareID, DevicePath: mine.DevicePath,
                         PARAMSIZE: 8, PARAMADDRESS: '0x1000' }, 3000);
  }).then(function (bytes) {
    if (bytes && bytes.ok) document.getElementById('memory').textContent = bytes.text;
  });
})();
