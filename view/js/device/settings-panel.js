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

function fieldValue(bytes, spec) {
  return spec.type === 'word' ? (bytes[spec.index] << 8) | bytes[spec.index + 1] : bytes[spec.index];
}

function withValue(bytes, spec, value) {
  const next = bytes.slice();
  if (spec.type === 'word') {
    next[spec.index] = (value >> 8) & 0xff;
    next[spec.index + 1] = value & 0xff;
  } else {
    next[spec.index] = value & 0xff;
  }
  return next;
}

// One control for one field; onChange(value) with the new number.
function fieldControl(spec, value, onChange, disabled) {
  const labelId = uid('label');
  const controlId = uid('control');
  const label = t(spec.labelKey);
  const hint = spec.hintKey ? t(spec.hintKey) : null;
  const known = spec.options ? spec.options.some((option) => option.value === value) : true;
  const unknownHint = known ? hint : t('setting.unknownValue', { value });
  let control;
  if (spec.type === 'choice') {
    const group = segmented({ name: controlId, labelledBy: labelId, value,
                              options: spec.options.map((option) => ({ value: option.value, text: optionText(option) })),
                              onChange: (next) => onChange(Number(next)) });
    group.setDisabled(disabled);
    control = group.element;
  } else if (spec.type === 'list') {
    const options = spec.options.map((option) => ({ value: option.value, text: optionText(option) }));
    if (!known) options.unshift({ value, text: t('setting.unknownOption', { value }) });
    control = selectControl({ id: controlId, options, value, onChange: (next) => onChange(Number(next)) });
    control.disabled = disabled;
  } else if (spec.type === 'toggle') {
    const toggle = switchControl({ checked: value === 1, text: t(value === 1 ? 'common.on' : 'common.off'),
                                   onChange: (on) => onChange(on ? 1 : 0) });
    toggle.input.id = controlId;
    toggle.input.disabled = disabled;
    control = toggle.element;
  } else {
    const unit = spec.unit ? ` ${spec.unit}` : '';
    const slider = rangeControl({ id: controlId, min: spec.min, max: spec.max, step: spec.step || 1,
                                  value: Math.min(spec.max, Math.max(spec.min, value)),
                                  format: (n) => `${n}${unit}`, onChange });
    slider.input.disabled = disabled;
    control = slider.element;
  }
  const usesLabelFor = spec.type === 'list' || spec.type === 'level' || spec.type === 'word';
  return field({ label, control, hint: unknownHint, labelId, controlId: usesLabelFor ? controlId : null,
                 name: spec.labelKey });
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
    replaceChildren(body, group.fields.map((spec) => fieldControl(spec, fieldValue(bytes, spec), async (value) => {
      const next = withValue(bytes, spec, value);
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
