// The page side of the JS bridge: cefQuery, cefQueryCancel and setMessageCallback, carried over a
// QWebChannel to the native "bridge" object. Installed at document creation in the main frame.
(function () {
  'use strict';
  if (window.cefQuery)
    return;

  var bridge = null;
  var nextId = 1;
  var open = {};        // id -> {onSuccess, onFailure, persistent}
  var waiting = [];     // queries made before the channel is up
  var callbacks = {};   // event name -> function; belongs to this JavaScript context

  function member(name, kind) {
    return "Invalid arguments; object member '" + name + "' " + kind;
  }

  function send(id, request, persistent) {
    bridge.query(id, request, persistent);
  }

  window.cefQuery = function (query) {
    if (typeof query !== 'object' || query === null)
      throw new Error("Invalid arguments; expecting a single object");
    if (typeof query.request !== 'string')
      throw new Error(member('request', 'is required and must have type string'));
    if (query.onSuccess !== undefined && typeof query.onSuccess !== 'function')
      throw new Error(member('onSuccess', 'must have type function'));
    if (query.onFailure !== undefined && typeof query.onFailure !== 'function')
      throw new Error(member('onFailure', 'must have type function'));
    if (query.persistent !== undefined && typeof query.persistent !== 'boolean')
      throw new Error(member('persistent', 'must have type boolean'));

    var id = nextId++;
    var persistent = query.persistent === true;
    open[id] = { onSuccess: query.onSuccess, onFailure: query.onFailure, persistent: persistent };
    if (bridge)
      send(id, query.request, persistent);
    else
      waiting.push([id, query.request, persistent]);
    return id;
  };

  window.cefQueryCancel = function (id) {
    var q = open[id];
    if (!q)
      return;
    delete open[id];
    for (var i = 0; i < waiting.length; ++i) {
      if (waiting[i][0] === id) {
        waiting.splice(i, 1);
        return;
      }
    }
    if (bridge)
      bridge.cancel(id);
  };

  window.setMessageCallback = function (name, fn) {
    if (arguments.length !== 2 || typeof name !== 'string' || typeof fn !== 'function')
      return false;
    callbacks[name] = fn;
    return true;
  };

  function onReply(id, ok, code, text) {
    var q = open[id];
    if (!q)
      return;
    if (!q.persistent || !ok)
      delete open[id];
    if (ok) {
      if (q.onSuccess)
        q.onSuccess(text);
    } else if (q.onFailure) {
      q.onFailure(code, text);
    }
  }

  function onPageEvent(name, args) {
    var fn = callbacks[name];
    if (fn)
      fn(args);
  }

  function connect() {
    new QWebChannel(qt.webChannelTransport, function (channel) {
      bridge = channel.objects.bridge;
      bridge.reply.connect(onReply);
      bridge.pageEvent.connect(onPageEvent);
      var queued = waiting;
      waiting = [];
      for (var i = 0; i < queued.length; ++i)
        send(queued[i][0], queued[i][1], queued[i][2]);
      bridge.pageReady();
    });
  }

  // The transport normally exists at document creation; give it a moment if it does not yet.
  (function waitForTransport(tries) {
    if (window.qt && qt.webChannelTransport)
      connect();
    else if (tries > 0)
      setTimeout(function () { waitForTransport(tries - 1); }, 10);
  })(500);
})();
