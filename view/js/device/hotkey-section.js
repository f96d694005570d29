// The device's own system-wide shortcut ("getHotKey" / "setHotKey"): pressing it anywhere opens
// the device's quick settings.
(function (V) {
'use strict';

const { h, uid } = V.dom;
const { t } = V.i18n;
const { command } = V.native;
const { field, sectionStatus } = V.controls;
const { shortcutField } = V.shortcutField;
const { notify, describeProblem } = V.feedback;

const FAILURES = { "can't find deviceInfo": 'hotkey.noRecord' };

function hotkeySection(device) {
  const status = sectionStatus();
  const labelId = uid('label');
  const control = shortcutField({
    labelId,
    allowClear: true,
    onRecorded: async (text) => {
      control.setStatus('saving');
      status.show('', t('settings.saving'));
      const result = await command({ funcname: 'setHotKey', deviceId: device.DeviceID, hotkey: text });
      if (result.status !== 'ok') {
        control.setStatus(null);
        status.show('error', describeProblem(result, FAILURES, t('hotkey.feature')));
        return;
      }
      control.setValue(text);
      if (!text) {
        control.setStatus(null);
        status.show('ok', t('hotkey.cleared'));
      } else if (result.text === '1') {
        control.setStatus('ok');
        status.show('ok', t('settings.saved'));
      } else {
        control.setStatus('taken');
        status.show('', '');
        notify('error', t('shortcut.takenText', { keys: text }));
      }
    },
  });

  command({ funcname: 'getHotKey' }).then((result) => {
    if (result.status !== 'ok') {
      status.show('error', describeProblem(result, {}, t('hotkey.feature')));
      return;
    }
    let entries = [];
    try {
      entries = JSON.parse(result.text);
    } catch (error) {
      entries = [];
    }
    const mine = (Array.isArray(entries) ? entries : []).find((entry) => entry.deviceId === device.DeviceID);
    if (!mine) return;
    control.setValue(mine.hotkey);
    if (mine.hotkey) control.setStatus(mine.isconflict === '1' ? 'ok' : 'taken');
  });

  const titleId = uid('hotkey');
  return h('section', { class: 'card section', 'aria-labelledby': titleId },
    h('div', { class: 'section-header' }, h('h2', { id: titleId }, t('hotkey.title')), status.element),
    field({ label: t('hotkey.label'), control: control.element, hint: t('hotkey.hint'), labelId, name: 'hotkey' }));
}

V.hotkeySection = { hotkeySection };
})(window.Velmora = window.Velmora || {});
