// Small helpers for building the page's DOM without a framework.
(function (V) {
'use strict';

// h('button', { class: 'primary', onclick: fn, 'aria-label': 'Close' }, 'text', childNode, ...)
// Properties starting with "on" become listeners; `false`, `null` and `undefined` are left out.
function h(tag, props = {}, ...children) {
  const element = document.createElement(tag);
  for (const [name, value] of Object.entries(props || {})) {
    if (value === false || value === null || value === undefined) continue;
    if (name.startsWith('on') && typeof value === 'function') {
      element.addEventListener(name.slice(2), value);
    } else if (name === 'class') {
      element.className = value;
    } else if (name in element && typeof value !== 'string') {
      element[name] = value;
    } else {
      element.setAttribute(name, value === true ? '' : String(value));
    }
  }
  append(element, children);
  return element;
}

function append(element, children) {
  for (const child of children) {
    if (child === null || child === undefined || child === false) continue;
    if (Array.isArray(child)) append(element, child);
    else element.append(child instanceof Node ? child : String(child));
  }
}

// Replaces every child of `element` with `children`.
function replaceChildren(element, ...children) {
  element.textContent = '';
  append(element, children);
  return element;
}

// A unique id for label/control pairs.
let nextId = 1;
function uid(prefix) {
  return `${prefix}-${nextId++}`;
}

V.dom = { h, replaceChildren, uid };
})(window.Velmora = window.Velmora || {});
