// Records every page event into window.__events[name] for the tests to read.
window.__events = {};
['devicesChanged', 'macroItem', 'currentPropChanged', 'navStateChanged', 'onDeviceData',
 'onBrowserMsg', 'onSwitchVirtualDevice'].forEach(function (name) {
  setMessageCallback(name, function (args) {
    (window.__events[name] = window.__events[name] || []).push(args);
  });
});
