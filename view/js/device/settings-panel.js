// The device's own settings, one card per group of the layout, each read from the device and
// written back whole when one of its controls changes.
(function (V) {
'use strict';

const { h, replaceChildren, uid } = V.dom;
const { t } = V.i18n;
const { field, segmented, rangeControl, switchControl, selectControl, sectionStatus } = V.controls;
const { describeProblem } = V.feedback;
const { deviceIo, WRITE_FAILURES } = V.deviceIo;

function optionText(option) {
  return option.textKey ? t(option.textKey, option.params) : option.text;
}

function fieldValue(bytes, definition) {
  return definition.type === 'word' ? (bytes[definition.index] << 8) | bytes[definition.index + 1] : bytes[definition.index];
}

function withValue(bytes, definition, value) {
  const next = bytes.slice();
  if (definition.type === 'word') {
    next[definition.index] = (value >> 8) & 0xff;
    next[definition.index + 1] = value & 0xff;
  } else {
    next[definition.index] = value & 0xff;
  }
  return next;
}

// One control for one field; onChange(value) with the new number.
function fieldControl(definition, value, onChange, disabled) {
  const labelId = uid('label');
  const controlId = uid('control');
  const label = t(definition.labelKey);
  const hint = definition.hintKey ? t(definition.hintKey) : null;
  const known = definition.options ? definition.options.some((option) => option.value === value) : true;
  const unknownHint = known ? hint : t('setting.unknownValue', { value });
  let control;
  if (definition.type === 'choice') {
    const group = segmented({ name: controlId, labelledBy: labelId, value,
                              options: definition.options.map((option) => ({ value: option.value, text: optionText(option) })),
                              onChange: (next) => onChange(Number(next)) });
    group.setDisabled(disabled);
    control = group.element;
  } else if (definition.type === 'list') {
    const options = definition.options.map((option) => ({ value: option.value, text: optionText(option) }));
    if (!known) options.unshift({ value, text: t('setting.unknownOption', { value }) });
    control = selectControl({ id: controlId, options, value, onChange: (next) => onChange(Number(next)) });
    control.disabled = disabled;
  } else if (definition.type === 'toggle') {
    const toggle = switchControl({ checked: value === 1, text: t(value === 1 ? 'common.on' : 'common.off'),
                                   onChange: (on) => onChange(on ? 1 : 0) });
    toggle.input.id = controlId;
    toggle.input.disabled = disabled;
    control = toggle.element;
  } else {
    const unit = definition.unit ? ` ${definition.unit}` : '';
    const slider = rangeControl({ id: controlId, min: definition.min, max: definition.max, step: definition.step || 1,
                                  value: Math.min(definition.max, Math.max(definition.min, value)),
                                  format: (n) => `${n}${unit}`, onChange });
    slider.input.disabled = disabled;
    control = slider.element;
  }
  const usesLabelFor = definition.type === 'list' || definition.type === 'level' || definition.type === 'word';
  return field({ label, control, hint: unknownHint, labelId, controlId: usesLabelFor ? controlId : null,
                 name: definition.labelKey });
}

function groupCard(group, io, connected) {
  const status = sectionStatus();
  const body = h('div', { class: 'group-fields' });
  const titleId = uid('group');
  let bytes = null;

  const draw = () => {
    if (!bytes) {
      replaceChildren(body, h('p', { class: 'muted' }, t('device.reading')));
      return;
    }
    replaceChildren(body, group.fields.map((definition) => fieldControl(definition, fieldValue(bytes, definition), async (value) => {
      const next = withValue(bytes, definition, value);
      status.show('', t('device.writing'));
      const result = await io.write(group.source, next);
      if (result.status === 'ok') {
        bytes = next;
        status.show('ok', t('device.written'));
      } else {
        status.show('error', describeProblem(result, WRITE_FAILURES, t('device.settingsFeature')));
      }
      draw();
    }, !connected)));
  };

  const load = async () => {
    bytes = null;
    draw();
    const result = await io.read(group.source);
    if (result.status === 'ok' && result.bytes.length === group.source.size) {
      bytes = result.bytes;
      draw();
    } else {
      const retry = h('button', { type: 'button', class: 'button', onclick: load }, t('common.retry'));
      replaceChildren(body, h('div', { class: 'banner error' },
        h('p', {}, t('device.readFailed'), ' ', describeProblem(result, {}, t('device.settingsFeature'))), retry));
    }
  };

  const card = h('section', { class: 'card section', 'aria-labelledby': titleId, 'data-group': group.id },
    h('div', { class: 'section-header' }, h('h2', { id: titleId }, t(group.titleKey)), status.element), body);
  if (connected) load();
  else {
    bytes = null;
    replaceChildren(body, h('p', { class: 'muted' }, t('device.notConnectedSettings')));
  }
  return card;
}

// The settings of `device` (null when it is not attached) for the groups of `model`.
function settingsCards(model, device) {
  const io = device ? deviceIo(device) : null;
  return model.groups.map((group) => groupCard(group, io, Boolean(device)));
}

V.settingsPanel = { settingsCards };
})(window.Velmora = window.Velmora || {});
