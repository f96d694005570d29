// The page's side of the native bridge: commands with a time-out, the window requests, and page
// events with any number of listeners.
//
// Every command resolves with one of
//   { status: 'ok', text }            the program answered success
//   { status: 'failed', code, text }  the program answered failure
//   { status: 'unanswered' }          no answer in time: this program version may not know the
//                                     command yet, or it is busy; callers say so in words
//   { status: 'cancelled' }           the caller gave up waiting (see options.onCancel)
// so a caller never waits forever and never has to catch.
(function (V) {
'use strict';

const DEFAULT_TIMEOUT_MS = 5000;

const listeners = new Map(); // event name -> Set of functions

function hasBridge() {
  return typeof window.cefQuery === 'function';
}

function query(text, timeoutMs, onCancel) {
  return new Promise((resolve) => {
    if (!hasBridge()) {
      resolve({ status: 'unanswered' });
      return;
    }
    let id = null;
    let done = false;
    const finish = (result) => {
      if (done) return;
      done = true;
      clearTimeout(timer);
      resolve(result);
    };
    const timer = setTimeout(() => {
      if (id !== null) window.cefQueryCancel(id);
      finish({ status: 'unanswered' });
    }, timeoutMs);
    id = window.cefQuery({
      request: text,
      onSuccess: (answer) => finish({ status: 'ok', text: answer }),
      onFailure: (code, message) => finish({ status: 'failed', code, text: message }),
    });
    if (onCancel) onCancel(() => {
      window.cefQueryCancel(id);
      finish({ status: 'cancelled' });
    });
  });
}

// Runs a command of the command table: command({ funcname: 'getConf' }) or with its arguments
// beside the name. `options.timeoutMs` bounds the wait; `options.onCancel` receives a function
// that abandons the wait (for waits the user may end, such as file dialogs).
function command(request, options = {}) {
  return query(JSON.stringify(request), options.timeoutMs || DEFAULT_TIMEOUT_MS, options.onCancel);
}

// The window requests. Maximise and restore are never answered, so nothing waits for them.
const windowRequest = {
  minimise: () => query('{"funcname":"minisizeWindow"}', DEFAULT_TIMEOUT_MS),
  maximise: () => { query('{"funcname":"maxsizeWindow"}', 1000); },
  restore: () => { query('{"funcname":"restoreWindow"}', 1000); },
  move: (x, y, width, height) =>
    query(`moveWindow:${Math.round(x)},${Math.round(y)},${Math.round(width)},${Math.round(height)}`, 2000),
};

// Subscribes to a page event; returns a function that unsubscribes.
function onEvent(name, fn) {
  if (!listeners.has(name)) {
    listeners.set(name, new Set());
    if (hasBridge()) {
      window.setMessageCallback(name, (args) => {
        for (const listener of Array.from(listeners.get(name))) listener(args || []);
      });
    }
  }
  listeners.get(name).add(fn);
  return () => listeners.get(name).delete(fn);
}

V.native = { command, windowRequest, onEvent };
})(window.Velmora = window.Velmora || {});
