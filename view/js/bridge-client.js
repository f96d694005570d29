// Promise helpers over the native bridge (cefQuery, setMessageCallback).
var Bridge = (function () {
  'use strict';
  // Resolves with {ok, text} or {ok:false, code, text}; "none" after timeoutMs without an answer.
  function call(request, timeoutMs) {
    var text = typeof request === 'string' ? request : JSON.stringify(request);
    return new Promise(function (resolve) {
      var timer = null, id = null;
      if (timeoutMs) {
        timer = setTimeout(function () {
          if (id !== null) window.cefQueryCancel(id);
          resolve({ ok: false, none: true });
        }, timeoutMs);
      }
      id = window.cefQuery({
        request: text,
        onSuccess: function (t) { clearTimeout(timer); resolve({ ok: true, text: t }); },
        onFailure: function (c, m) { clearTimeout(timer); resolve({ ok: false, code: c, text: m }); }
      });
    });
  }
  function on(name, fn) { window.setMessageCallback(name, fn); }
  return { call: call, on: on };
})();
