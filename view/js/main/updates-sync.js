// Updates ("checkUpdate") and the cloud copy of the key maps ("synchronizeConf").
(function (V) {
'use strict';

const { h, uid } = V.dom;
const { t } = V.i18n;
const { command } = V.native;
const { sectionStatus } = V.controls;
const { loadSettings } = V.settingsStore;
const { fetchDevices } = V.deviceList;
const { keyMapPath } = V.links;
const { GENERIC_FOLDERS } = V.models;
const { describeProblem, whileBusy } = V.feedback;
const { icon } = V.icons;

// A sync packs, asks the server, then uploads or downloads: give it time, but not forever.
const SYNC_TIMEOUT_MS = 120000;

const SYNC_OUTCOMES = {
  'current version is new': 'sync.upToDate',
  'upload synchrosize file success': 'sync.uploaded',
  'download synchronize file success': 'sync.downloaded',
};
const SYNC_FAILURES = {
  'calculate md5 falied!': 'sync.filesUnreadable',
  'package file failed': 'sync.filesUnreadable',
  'get api failed': 'sync.noServer',
  'unknow erro': 'sync.serverConfused',
  'on_downloadSynfileFaild': 'sync.downloadFailed',
};

function revisionText(values) {
  const revision = values.synchronize;
  return revision && revision !== '0' ? t('sync.revision', { revision }) : t('sync.never');
}

function updatesSection(values) {
  const status = sectionStatus();
  const button = h('button', { type: 'button', class: 'button primary' }, icon('update'), t('updates.check'));
  button.addEventListener('click', async () => {
    status.show('', t('updates.checking'));
    const result = await whileBusy(button, () => command({ funcname: 'checkUpdate' }));
    if (result.status === 'ok') status.show('ok', t('updates.asked'));
    else status.show('error', describeProblem(result, {}, t('updates.feature')));
  });
  return h('section', { class: 'card section', 'aria-labelledby': 'settings-updates' },
    h('div', { class: 'section-header' }, h('h2', { id: 'settings-updates' }, t('updates.title')), status.element),
    h('p', {}, t('updates.version', { version: values.version || '?' })),
    h('p', { class: 'muted' }, t('updates.hint')),
    h('div', { class: 'button-row' }, button));
}

// The key maps worth keeping: those of the attached devices' pages and the generic ones, each
// only when it can be read (a missing file would stop the whole sync).
async function syncFiles() {
  const list = await fetchDevices();
  const folders = new Set(GENERIC_FOLDERS.map((generic) => generic.folder));
  for (const device of list.devices) if (device.device) folders.add(device.device);
  const readable = await Promise.all(Array.from(folders, async (folder) => {
    const result = await command({ funcname: 'nodeCounterProfile', filePath: keyMapPath(folder), xpath: '/conf' });
    return result.status === 'ok' ? keyMapPath(folder) : null;
  }));
  return readable.filter(Boolean);
}

function syncSection(values) {
  const status = sectionStatus();
  const revisionId = uid('revision');
  const revision = h('p', { id: revisionId }, revisionText(values));
  const button = h('button', { type: 'button', class: 'button primary', 'aria-describedby': revisionId },
                   icon('sync'), t('sync.now'));
  let cancelWait = null;
  const cancel = h('button', { type: 'button', class: 'button', hidden: true,
                               onclick: () => cancelWait && cancelWait() }, t('common.cancel'));
  button.addEventListener('click', async () => {
    status.show('', t('sync.working'));
    const result = await whileBusy(button, async () => {
      // Edits still held in memory reach the files the package is built from.
      await command({ funcname: 'savexml' }, { timeoutMs: 1500 });
      const files = await syncFiles();
      if (!files.length) return { status: 'failed', text: 'calculate md5 falied!' };
      cancel.hidden = false;
      return command({ funcname: 'synchronizeConf', filePathLists: files.join('|') },
                     { timeoutMs: SYNC_TIMEOUT_MS, onCancel: (fn) => { cancelWait = fn; } });
    });
    cancel.hidden = true;
    cancelWait = null;
    if (result.status === 'ok') {
      status.show('ok', t(SYNC_OUTCOMES[result.text] || 'sync.done'));
      const reloaded = await loadSettings();
      if (reloaded.status === 'ok') revision.textContent = revisionText(reloaded.values);
    } else {
      status.show('error', describeProblem(result, SYNC_FAILURES, t('sync.feature')));
    }
  });
  return h('section', { class: 'card section', 'aria-labelledby': 'settings-sync' },
    h('div', { class: 'section-header' }, h('h2', { id: 'settings-sync' }, t('sync.title')), status.element),
    h('p', { class: 'muted' }, t('sync.hint')),
    revision,
    h('div', { class: 'button-row' }, button, cancel));
}

V.updatesSync = { updatesSection, syncSection };
})(window.Velmora = window.Velmora || {});
