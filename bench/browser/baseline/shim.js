// The baseline page's side of the shim: window.shimReady resolves to the published "shim" object.
(function () {
  'use strict';
  var resolveShim;
  window.shimReady = new Promise(function (resolve) { resolveShim = resolve; });
  (function waitForTransport(tries) {
    if (window.qt && qt.webChannelTransport)
      new QWebChannel(qt.webChannelTransport, function (channel) { resolveShim(channel.objects.shim); });
    else if (tries > 0)
      setTimeout(function () { waitForTransport(tries - 1); }, 10);
  })(500);
})();
