// Keeping a key map in a file: export ("saveXmlAs"), import ("modifyReplaceProfileEx"), and
// starting again from an empty one.
(function (V) {
'use strict';

const { h } = V.dom;
const { t } = V.i18n;
const { icon } = V.icons;
const { notify, describeProblem, whileBusy } = V.feedback;
const { confirmDialog } = V.dialog;
const { pickFile } = V.fileDialog;
const { clearKeyMap, exportKeyMap, importKeyMap, KEY_MAP_FAILURES } = V.keyMap;

function backupPanel(model, onKeyMapChanged) {
  const waiting = h('div');

  async function exportToFile() {
    const file = await pickFile('save', waiting);
    if (file.status === 'cancelled') return notify('info', t('backup.nothingSaved'));
    if (file.status !== 'ok') return notify('error', describeProblem(file, {}, t('backup.fileDialog')));
    const result = await exportKeyMap(model.folder, file.path);
    if (result.status === 'ok') notify('success', t('backup.exported', { path: file.path }));
    else notify('error', describeProblem(result, KEY_MAP_FAILURES, t('backup.export')));
  }

  async function importFromFile() {
    const sure = await confirmDialog({ title: t('backup.import'), text: t('backup.importQuestion'),
                                       confirmText: t('backup.importChoose') });
    if (!sure) return;
    const file = await pickFile('open', waiting);
    if (file.status === 'cancelled') return notify('info', t('backup.nothingChanged'));
    if (file.status !== 'ok') return notify('error', describeProblem(file, {}, t('backup.fileDialog')));
    const result = await importKeyMap(model.folder, file.path);
    if (result.status === 'ok') notify('success', t('backup.imported'));
    else notify('error', describeProblem(result, KEY_MAP_FAILURES, t('backup.import')));
    onKeyMapChanged();
  }

  async function startAgain() {
    const sure = await confirmDialog({ title: t('backup.clear'), text: t('backup.clearQuestion'),
                                       confirmText: t('backup.clearYes'), danger: true });
    if (!sure) return;
    const result = await clearKeyMap(model.folder);
    if (result.status === 'ok') notify('success', t('backup.cleared'));
    else notify('error', describeProblem(result, KEY_MAP_FAILURES, t('backup.clear')));
    onKeyMapChanged();
  }

  const action = (iconName, textKey, hintKey, run, extraClass = '') => {
    const button = h('button', { type: 'button', class: `button ${extraClass}`.trim() }, icon(iconName), t(textKey));
    button.addEventListener('click', () => whileBusy(button, run));
    return h('div', { class: 'backup-action' }, h('div', {}, h('h3', {}, t(textKey)), h('p', { class: 'muted small' }, t(hintKey))),
             button);
  };

  return h('div', { class: 'tab-panel' },
    h('section', { class: 'card section' },
      h('div', { class: 'section-header' }, h('h2', {}, t('backup.title'))),
      h('p', { class: 'muted' }, t('backup.hint')),
      waiting,
      action('export', 'backup.export', 'backup.exportHint', exportToFile),
      action('import', 'backup.import', 'backup.importHint', importFromFile),
      action('trash', 'backup.clear', 'backup.clearHint', startAgain, 'danger')));
}

V.backupPanel = { backupPanel };
})(window.Velmora = window.Velmora || {});
