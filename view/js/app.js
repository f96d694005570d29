(function () {
  'use strict';
  var maximised = false;

  document.getElementById('btn-min').onclick = function () {
    Bridge.call('{"funcname":"minisizeWindow"}');
  };
  document.getElementById('btn-max').onclick = function () {
    Bridge.call(maximised ? '{"funcname":"restoreWindow"}' : '{"funcname":"maxsizeWindow"}');
    maximised = !maximised;
  };
  document.getElementById('btn-close').onclick = function () {
    Bridge.call({ funcname: 'closeApp' });
  };

  // Dragging the title bar moves the window.
  (function () {
    var bar = document.getElementById('titlebar'), start = null;
    bar.addEventListener('mousedown', function (e) {
      if (e.target.tagName === 'BUTTON' || maximised) return;
      start = { x: e.screenX, y: e.screenY, left: window.screenX, top: window.screenY };
    });
    window.addEventListener('mouseup', function () { start = null; });
    window.addEventListener('mousemove', function (e) {
      if (!start) return;
      var x = start.left + e.screenX - start.x, y = start.top + e.screenY - start.y;
      Bridge.call('moveWindow:' + [x, y, window.outerWidth, window.outerHeight].join(','));
    });
  })();

  var events = document.getElementById('events');
  function logEvent(name, args) {
    var li = document.createElement('li');
    li.textContent = new Date().toLocaleTimeString() + '  ' + name + ' ' + JSON.stringify(args);
    events.insertBefore(li, events.firstChild);
    while (events.children.length > 12) events.removeChild(events.lastChild);
  }
  ['devicesChanged', 'macroItem', 'currentPropChanged', 'navStateChanged', 'onDeviceData',
   'onBrowserMsg', 'onSwitchVirtualDevice'].forEach(function (name) {
    Bridge.on(name, function (args) {
      logEvent(name, args);
      if (name === 'devicesChanged') refreshDevices();
    });
  });

  function refreshDevices() {
    var list = document.getElementById('devices');
    Bridge.call({ funcname: 'getDevicesList' }, 1500).then(function (r) {
      list.innerHTML = '';
      var devices = [];
      if (r.ok) { try { devices = JSON.parse(r.text); } catch (e) { devices = []; } }
      if (!devices.length) {
        list.innerHTML = '<li class="muted">' + (r.none ? 'The device layer is not available.' : 'No devices attached.') + '</li>';
        return;
      }
      devices.forEach(function (d) {
        var li = document.createElement('li');
        li.textContent = d.productName || d.device || d.DeviceID;
        var small = document.createElement('small');
        small.textContent = d.DeviceID + '  firmware ' + d.Version;
        li.appendChild(small);
        list.appendChild(li);
      });
    });
  }

  // Each probe is harmless: it reads, or answers without changing anything.
  var probes = [
    ['goforward', { funcname: 'goforward' }],
    ['getConf', { funcname: 'getConf' }],
    ['getDevicesList', { funcname: 'getDevicesList' }],
    ['queryProfile', { funcname: 'queryProfile', filePath: 'Resources/profiles/conf.xml', xpath: '/root/client' }],
    ['checkUpdate', null],
    ['getHotKey', null]
  ];
  var body = document.querySelector('#calls tbody');
  probes.forEach(function (p) {
    var tr = document.createElement('tr'), name = document.createElement('td'), state = document.createElement('td');
    name.textContent = p[0];
    state.textContent = 'checking…'; state.className = 'wait';
    tr.appendChild(name); tr.appendChild(state); body.appendChild(tr);
    if (!p[1]) { state.textContent = 'not yet'; state.className = 'no'; return; }
    Bridge.call(p[1], 1500).then(function (r) {
      state.textContent = r.none ? 'not yet' : 'works';
      state.className = r.none ? 'no' : 'ok';
    });
  });

  refreshDevices();
})();
