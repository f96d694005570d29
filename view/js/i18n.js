// Texts of the page in English and Simplified Chinese. The language is the one chosen in the
// settings, or else the system's (navigator.language). Texts the program itself answers with
// (dialog captions, command answers) are not translated here.
(function (V) {
'use strict';

const en = V.strings.en;
const zh = V.strings.zh;

const tables = { en, zh };
let current = 'en';

// The language for a stored choice: "en", "zh", or anything else = follow the system.
function resolveLanguage(choice) {
  if (tables[choice]) return choice;
  return (navigator.language || '').toLowerCase().startsWith('zh') ? 'zh' : 'en';
}

function language() {
  return current;
}

// t('devices.count', { n: 3 }) -> the text with {n} filled in; the English text, then the key,
// stand in for a text a table lacks.
function t(key, params) {
  let text = tables[current][key];
  if (text === undefined) text = en[key];
  if (text === undefined) return key;
  if (params) text = text.replace(/\{(\w+)\}/g, (whole, name) => (name in params ? String(params[name]) : whole));
  return text;
}

// Fills elements marked with data-i18n (text), data-i18n-label (aria-label and title) and
// data-i18n-placeholder below `root`.
function translateTree(root) {
  for (const element of root.querySelectorAll('[data-i18n]')) element.textContent = t(element.dataset.i18n);
  for (const element of root.querySelectorAll('[data-i18n-label]')) {
    element.setAttribute('aria-label', t(element.dataset.i18nLabel));
    element.title = t(element.dataset.i18nLabel);
  }
  for (const element of root.querySelectorAll('[data-i18n-placeholder]')) {
    element.placeholder = t(element.dataset.i18nPlaceholder);
  }
}

// Switches the page's language; views that build texts themselves subscribe with
// onLanguageChange and draw again.
function setLanguage(choice) {
  const next = resolveLanguage(choice);
  const changed = next !== current;
  current = next;
  document.documentElement.lang = next === 'zh' ? 'zh-CN' : 'en';
  translateTree(document);
  if (changed) window.dispatchEvent(new CustomEvent('velmora-language'));
}

function onLanguageChange(fn) {
  window.addEventListener('velmora-language', fn);
}

V.i18n = { language, t, translateTree, setLanguage, onLanguageChange };
})(window.Velmora = window.Velmora || {});
