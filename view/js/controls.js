// Labelled form rows and the few controls the pages use, each usable with the keyboard and
// named for screen readers.
(function (V) {
'use strict';

const { h, uid } = V.dom;

// A labelled row: the label names the control (for) or the group (aria-labelledby). `name`
// marks the row (data-field) for whoever needs to find it again.
function field({ label, control, hint = null, controlId = null, labelId = uid('label'), name = null }) {
  const labelElement = controlId
    ? h('label', { class: 'field-label', id: labelId, for: controlId }, label)
    : h('div', { class: 'field-label', id: labelId }, label);
  return h('div', { class: 'field', 'data-field': name }, labelElement, control,
           hint ? h('div', { class: 'field-hint' }, hint) : null);
}

// A switch (a checkbox) with its own visible text.
function switchControl({ checked = false, text = '', onChange }) {
  const input = h('input', { type: 'checkbox', role: 'switch', checked });
  input.addEventListener('change', () => onChange(input.checked));
  const element = h('label', { class: 'switch' }, input, h('span', { class: 'switch-track', 'aria-hidden': 'true' }),
                    h('span', {}, text));
  return { element, input };
}

// Radio buttons side by side. options: [{ value, text }]
function segmented({ name, options, value, labelledBy, onChange }) {
  const group = h('div', { class: 'segmented', role: 'radiogroup', 'aria-labelledby': labelledBy });
  const inputs = options.map((option) => {
    const input = h('input', { type: 'radio', name, value: String(option.value),
                               checked: String(option.value) === String(value) });
    input.addEventListener('change', () => { if (input.checked) onChange(option.value); });
    group.append(h('label', {}, input, h('span', {}, option.text)));
    return input;
  });
  return {
    element: group,
    setValue(next) { for (const input of inputs) input.checked = input.value === String(next); },
    setDisabled(disabled) { for (const input of inputs) input.disabled = disabled; },
  };
}

// A slider with its value shown beside it; onChange runs when the user lets go.
function rangeControl({ id, min, max, step = 1, value, format = String, onChange }) {
  const input = h('input', { type: 'range', id, min, max, step, value });
  const shown = h('span', { class: 'range-value', 'aria-hidden': 'true' }, format(value));
  const show = () => {
    shown.textContent = format(Number(input.value));
    input.setAttribute('aria-valuetext', format(Number(input.value)));
  };
  input.addEventListener('input', show);
  input.addEventListener('change', () => onChange(Number(input.value)));
  show();
  return {
    element: h('div', { class: 'field-control' }, input, shown),
    input,
    setValue(next) { input.value = next; show(); },
  };
}

// A drop-down list. options: [{ value, text }]
function selectControl({ id, options, value, onChange }) {
  const select = h('select', { id }, options.map((option) =>
    h('option', { value: String(option.value), selected: String(option.value) === String(value) }, option.text)));
  select.addEventListener('change', () => onChange(select.value));
  return select;
}

// A status line beside a section heading: "Saving…", "Saved", or a problem.
function sectionStatus() {
  const element = h('div', { class: 'section-status', role: 'status', 'aria-live': 'polite' });
  let timer = null;
  return {
    element,
    show(kind, text) {
      clearTimeout(timer);
      element.className = `section-status ${kind || ''}`;
      element.textContent = text;
      if (kind === 'ok') timer = setTimeout(() => { element.textContent = ''; }, 3000);
    },
  };
}

V.controls = { field, switchControl, segmented, rangeControl, selectControl, sectionStatus };
})(window.Velmora = window.Velmora || {});
