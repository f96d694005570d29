// The device page folders this package ships and what each page offers.
(function (V) {
'use strict';

const { GROUPS } = V.layout;

const KEYBOARD = { kind: 'keyboard', groups: ['lighting', 'pollingRate', 'keyboardKeys'] };
const MOUSE = { kind: 'mouse', groups: ['sensor', 'pollingRate', 'liftOff', 'lighting', 'mouseExtras'] };

const MODELS = { VK870: KEYBOARD, VK660: KEYBOARD, VM310: MOUSE };

// Key maps for keyboards and mice of other makers; the input filter reads these two folders.
const GENERIC_FOLDERS = [
  { folder: '我的键盘', kind: 'keyboard' },
  { folder: '我的鼠标', kind: 'mouse' },
];

// What the page in `folder` shows: { folder, kind, generic, groups: [group definitions] }.
// A folder this package does not know (a page package installed later) gets the key maps only.
function modelOf(folder) {
  const generic = GENERIC_FOLDERS.find((entry) => entry.folder === folder);
  if (generic) return { folder, kind: generic.kind, generic: true, groups: [] };
  const model = MODELS[folder] || { kind: 'keyboard', groups: [] };
  return { folder, kind: model.kind, generic: false, groups: model.groups.map((id) => Object.assign({ id }, GROUPS[id])) };
}

V.models = { GENERIC_FOLDERS, modelOf };
})(window.Velmora = window.Velmora || {});
