// The macros of a device page folder's key map: a list with edit and delete, a new macro, and
// the editor.
(function (V) {
'use strict';

const { h, replaceChildren } = V.dom;
const { t } = V.i18n;
const { icon } = V.icons;
const { notify, describeProblem, whileBusy } = V.feedback;
const { confirmDialog } = V.dialog;
const { loadKeyMap, saveKeyMap, clearKeyMap, KEY_MAP_FAILURES, PLAY_ONCE } = V.keyMap;
const { triggerLabel, hasTrigger } = V.trigger;
const { summarise } = V.steps;
const { openMacroEditor } = V.macroEditor;

function newMacro(existing) {
  let n = existing.length + 1;
  const names = new Set(existing.map((macro) => macro.name));
  while (names.has(t('macro.defaultName', { n }))) n += 1;
  return { name: t('macro.defaultName', { n }), flag: 0, scanCode: 0, playType: PLAY_ONCE, playCount: 1, steps: [] };
}

function playText(macro) {
  return macro.playType === PLAY_ONCE ? t('macro.play.times', { n: macro.playCount }) : t(`macro.play.${macro.playType}`);
}

function macrosPanel(model) {
  const element = h('div', { class: 'tab-panel' });
  let macros = null;

  async function write(next, doneKey) {
    const result = await saveKeyMap(model.folder, next);
    if (result.status === 'ok') {
      macros = next;
      notify('success', t(doneKey));
      draw();
    }
    return result.status === 'ok' ? result
      : Object.assign({}, result, { problem: describeProblem(result, KEY_MAP_FAILURES, t('macros.saveFeature')) });
  }

  function edit(index) {
    const isNew = index < 0;
    const macro = isNew ? newMacro(macros) : macros[index];
    openMacroEditor({
      macro,
      kind: model.kind,
      others: macros.filter((_, i) => i !== index),
      onSave: (draft) => {
        const next = macros.slice();
        if (isNew) next.push(draft);
        else next[index] = draft;
        return write(next, 'macros.saved');
      },
    });
  }

  async function remove(index, button) {
    const sure = await confirmDialog({ title: t('macros.deleteTitle'), text: t('macros.deleteQuestion', { name: macros[index].name }),
                                       confirmText: t('common.delete'), danger: true });
    if (!sure) return;
    const result = await whileBusy(button, () => write(macros.filter((_, i) => i !== index), 'macros.deleted'));
    if (result.status !== 'ok') notify('error', result.problem);
  }

  function macroRow(macro, index) {
    const deleteButton = h('button', { type: 'button', class: 'icon-button', 'aria-label': t('macros.deleteNamed', { name: macro.name }),
                                       title: t('common.delete') }, icon('trash'));
    deleteButton.addEventListener('click', () => remove(index, deleteButton));
    return h('li', { class: 'macro-row' },
      h('div', { class: 'macro-trigger' }, hasTrigger(macro) ? h('kbd', {}, triggerLabel(macro))
                                                             : h('span', { class: 'badge' }, t('trigger.none'))),
      h('div', { class: 'macro-main' },
        h('div', { class: 'macro-name' }, macro.name),
        h('div', { class: 'small muted macro-summary' }, summarise(macro.steps) || t('macro.noSteps'))),
      h('span', { class: 'badge' }, playText(macro)),
      h('button', { type: 'button', class: 'button', 'aria-label': t('macros.editNamed', { name: macro.name }),
                    onclick: () => edit(index) }, icon('edit'), t('common.edit')),
      deleteButton);
  }

  function draw(problem) {
    const header = h('div', { class: 'section-header' },
      h('div', {}, h('h2', {}, t('macros.title')), h('p', { class: 'muted small' }, t(`macros.hint.${model.kind}`))),
      h('button', { type: 'button', class: 'button primary', disabled: !macros, onclick: () => edit(-1) },
        icon('plus'), t('macros.new')));
    let body;
    if (problem) {
      const startAgain = h('button', { type: 'button', class: 'button' }, t('macros.startAgain'));
      startAgain.addEventListener('click', async () => {
        const result = await whileBusy(startAgain, () => clearKeyMap(model.folder));
        if (result.status === 'ok') load();
        else notify('error', describeProblem(result, KEY_MAP_FAILURES, t('macros.saveFeature')));
      });
      body = h('div', { class: 'banner error' }, h('p', {}, problem), startAgain);
    } else if (!macros) {
      body = h('p', { class: 'muted' }, t('macros.loading'));
    } else if (!macros.length) {
      body = h('p', { class: 'muted empty-macros' }, t('macros.none'));
    } else {
      body = h('ul', { class: 'macro-list', 'aria-label': t('macros.title') }, macros.map(macroRow));
    }
    replaceChildren(element, h('section', { class: 'card section' }, header, body));
  }

  async function load() {
    macros = null;
    draw();
    const result = await loadKeyMap(model.folder);
    if (result.status === 'ok') {
      macros = result.macros;
      draw();
    } else {
      draw(`${t('macros.loadFailed')} ${describeProblem(result, KEY_MAP_FAILURES, t('macros.loadFeature'))}`);
    }
  }

  const ready = load();
  return {
    element,
    reload: load,
    // Opens the editor for the macro at `index` (-1: a new one) once the key map is read.
    editWhenReady: (index) => ready.then(() => { if (macros && index >= -1 && index < macros.length) edit(index); }),
  };
}

V.macrosPanel = { macrosPanel };
})(window.Velmora = window.Velmora || {});
