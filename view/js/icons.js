// Line icons drawn for this page (24 × 24 grid, stroked with the text colour).
(function (V) {
'use strict';

const PATHS = {
  minimise: 'M6 12h12',
  maximise: 'M6 6h12v12H6z',
  restore: 'M8 8h10v10H8z M6 16V6h10',
  close: 'M7 7l10 10M17 7L7 17',
  back: 'M15 5l-7 7 7 7',
  devices: 'M3 6h12v9H3z M7 18h4 M18 8h3v10h-3z',
  settings: 'M12 9a3 3 0 1 0 0 6 3 3 0 0 0 0-6z M12 3v3 M12 18v3 M3 12h3 M18 12h3 M5.6 5.6l2.1 2.1 M16.3 16.3l2.1 2.1 M5.6 18.4l2.1-2.1 M16.3 7.7l2.1-2.1',
  record: 'M12 7a5 5 0 1 0 0 10 5 5 0 0 0 0-10z',
  stop: 'M7 7h10v10H7z',
  up: 'M12 18V6 M7 11l5-5 5 5',
  down: 'M12 6v12 M7 13l5 5 5-5',
  trash: 'M5 7h14 M10 4h4 M7 7l1 13h8l1-13',
  plus: 'M12 5v14 M5 12h14',
  clock: 'M12 4a8 8 0 1 0 0 16 8 8 0 0 0 0-16z M12 8v4l3 2',
  keyDown: 'M12 5v10 M8 11l4 4 4-4 M6 19h12',
  keyUp: 'M12 19V9 M8 13l4-4 4 4 M6 5h12',
  combo: 'M4 8h7v8H4z M13 8h7v8h-7z',
  edit: 'M5 19l1-4L16 5l3 3L9 18z',
  export: 'M12 4v11 M8 8l4-4 4 4 M5 14v5h14v-5',
  import: 'M12 15V4 M8 11l4 4 4-4 M5 14v5h14v-5',
  sync: 'M5 12a7 7 0 0 1 12-5l2 2 M19 5v4h-4 M19 12a7 7 0 0 1-12 5l-2-2 M5 19v-4h4',
  update: 'M12 4v10 M8 10l4 4 4-4 M5 19h14',
};

function icon(name, extraClass = '') {
  const ns = 'http://www.w3.org/2000/svg';
  const svg = document.createElementNS(ns, 'svg');
  svg.setAttribute('viewBox', '0 0 24 24');
  svg.setAttribute('class', `icon ${extraClass}`.trim());
  svg.setAttribute('aria-hidden', 'true');
  svg.setAttribute('focusable', 'false');
  const path = document.createElementNS(ns, 'path');
  path.setAttribute('d', PATHS[name] || '');
  svg.append(path);
  return svg;
}

V.icons = { icon };
})(window.Velmora = window.Velmora || {});
