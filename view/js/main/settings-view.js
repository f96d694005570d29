// The client's own settings: language, start with the system, what closing does, the two
// global shortcuts, and resetting everything.
(function (V) {
'use strict';

const { h, replaceChildren, uid } = V.dom;
const { t, setLanguage, onLanguageChange } = V.i18n;
const { field, switchControl, segmented, sectionStatus } = V.controls;
const { shortcutField } = V.shortcutField;
const { loadSettings, saveSetting, resetSettings, parseShortcutValue } = V.settingsStore;
const { notify, describeProblem, whileBusy } = V.feedback;
const { confirmDialog } = V.dialog;
const { updatesSection, syncSection } = V.updatesSync;

const SETTING_FAILURES = { "can't find conf name": 'settings.unknownSetting', 'cant find conf.xml': 'settings.noFile' };

function settingsView(container, settingsReady) {
  let values = null;
  let problem = null;
  const root = h('div', { class: 'view-inner' });
  replaceChildren(container, root);

  // Saves one setting and reports the outcome in the section's status line.
  async function save(status, key, value) {
    status.show('', t('settings.saving'));
    const result = await saveSetting(key, value);
    if (result.status === 'ok') {
      values[key] = key === 'fastSwitch' || key === 'testTool' ? `${value},${result.text}` : String(value);
      status.show('ok', t('settings.saved'));
    } else {
      status.show('error', describeProblem(result, SETTING_FAILURES, t('settings.feature')));
    }
    return result;
  }

  function generalSection() {
    const status = sectionStatus();
    const languageLabel = uid('label');
    const language = segmented({
      name: 'language', labelledBy: languageLabel, value: values.language || '',
      options: [{ value: '', text: t('settings.language.system') }, { value: 'en', text: 'English' },
                { value: 'zh', text: '简体中文' }],
      onChange: async (choice) => {
        const result = await save(status, 'language', choice);
        setLanguage(choice);
        if (result.status !== 'ok') notify('error', t('settings.languageNotKept'));
      },
    });
    const autostart = switchControl({ checked: values.autoStart === 'true', text: t('settings.autostart.text'),
                                      onChange: (on) => save(status, 'autoStart', on ? 'true' : 'false') });
    const closeLabel = uid('label');
    const closing = segmented({
      name: 'closeFunc', labelledBy: closeLabel, value: values.closeFunc === 'closeapp' ? 'closeapp' : 'hide',
      options: [{ value: 'hide', text: t('settings.close.hide') }, { value: 'closeapp', text: t('settings.close.quit') }],
      onChange: (choice) => save(status, 'closeFunc', choice),
    });
    return h('section', { class: 'card section', 'aria-labelledby': 'settings-general' },
      h('div', { class: 'section-header' }, h('h2', { id: 'settings-general' }, t('settings.general')), status.element),
      field({ label: t('settings.language'), control: language.element, labelId: languageLabel, name: 'language' }),
      field({ label: t('settings.autostart'), control: autostart.element, hint: t('settings.autostart.hint'),
              name: 'autoStart' }),
      field({ label: t('settings.close'), control: closing.element, hint: t('settings.close.hint'), labelId: closeLabel,
              name: 'closeFunc' }));
  }

  function shortcutRow(key, status) {
    const labelId = uid('label');
    const control = shortcutField({
      labelId,
      onRecorded: async (text) => {
        control.setStatus('saving');
        const result = await save(status, key, text);
        if (result.status === 'ok') {
          control.setValue(text);
          control.setStatus(result.text === '1' ? 'ok' : 'taken');
          if (result.text !== '1') notify('error', t('shortcut.takenText', { keys: text }));
        } else {
          control.setStatus(null);
        }
      },
    });
    const current = parseShortcutValue(values[key]);
    control.setValue(current.keys);
    if (current.keys) control.setStatus(current.registered ? 'ok' : 'taken');
    return field({ label: t(`settings.shortcut.${key}`), control: control.element,
                   hint: t(`settings.shortcut.${key}.hint`), labelId, name: key });
  }

  function shortcutsSection() {
    const status = sectionStatus();
    return h('section', { class: 'card section', 'aria-labelledby': 'settings-shortcuts' },
      h('div', { class: 'section-header' }, h('h2', { id: 'settings-shortcuts' }, t('settings.shortcuts')), status.element),
      shortcutRow('fastSwitch', status),
      shortcutRow('testTool', status));
  }

  function resetSection() {
    const button = h('button', { type: 'button', class: 'button danger' }, t('settings.reset'));
    button.addEventListener('click', async () => {
      const sure = await confirmDialog({ title: t('settings.reset.title'), text: t('settings.reset.question'),
                                         confirmText: t('settings.reset'), danger: true });
      if (!sure) return;
      const result = await whileBusy(button, () => resetSettings());
      if (result.status !== 'ok') {
        notify('error', describeProblem(result, {}, t('settings.reset')));
        return;
      }
      notify('success', t('settings.reset.done'));
      const reloaded = await loadSettings();
      if (reloaded.status === 'ok') {
        values = reloaded.values;
        setLanguage(values.language || '');
        draw();
      }
    });
    return h('section', { class: 'card section', 'aria-labelledby': 'settings-reset' },
      h('div', { class: 'section-header' }, h('h2', { id: 'settings-reset' }, t('settings.reset.title'))),
      h('p', { class: 'muted' }, t('settings.reset.hint')),
      h('div', { class: 'button-row' }, button));
  }

  function draw() {
    const header = h('div', { class: 'view-header' },
      h('div', {}, h('h1', {}, t('settings.title')), h('p', { class: 'muted' }, t('settings.subtitle'))));
    if (problem) {
      const retry = h('button', { type: 'button', class: 'button', onclick: () => load() }, t('common.retry'));
      replaceChildren(root, header, h('div', { class: 'banner error' }, h('p', {}, problem), retry));
      return;
    }
    if (!values) {
      replaceChildren(root, header, h('p', { class: 'muted' }, t('settings.loading')));
      return;
    }
    replaceChildren(root, header, generalSection(), shortcutsSection(), updatesSection(values),
                    syncSection(values), resetSection());
  }

  async function load(ready) {
    const settings = await (ready || loadSettings());
    values = settings.status === 'ok' ? settings.values : null;
    problem = settings.status === 'ok' ? null
      : `${t('settings.loadFailed')} ${describeProblem(settings.result, SETTING_FAILURES, t('settings.feature'))}`;
    draw();
  }

  onLanguageChange(draw);
  draw();
  load(settingsReady);
}

V.settingsView = { settingsView };
})(window.Velmora = window.Velmora || {});
