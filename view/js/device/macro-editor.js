// The macro editor: name, the key that starts the macro, how it plays, and its steps, recorded
// or put together by hand. Saving hands the edited macro to `onSave`, which writes the key map.
(function (V) {
'use strict';

const { h, uid } = V.dom;
const { t } = V.i18n;
const { icon } = V.icons;
const { field, segmented } = V.controls;
const { openDialog, confirmDialog } = V.dialog;
const { notify, describeProblem, whileBusy } = V.feedback;
const { triggerControl, triggerLabel, sameTrigger } = V.trigger;
const { stepList } = V.stepList;
const { recorder } = V.recorder;
const { PLAY_ONCE, PLAY_TOGGLE, PLAY_WHILE_HELD } = V.keyMap;

const MAX_PLAY_COUNT = 999;
const RECORDING_FAILURES = { 'startRecord failed!': 'macro.recordingUnavailable' };

function copyMacro(macro) {
  return Object.assign({}, macro, { steps: macro.steps.map((step) => Object.assign({}, step)) });
}

// Problems that keep a macro from being saved, as page texts.
function problems(draft, others) {
  const found = [];
  if (!draft.name.trim()) found.push(t('macro.problem.name'));
  if (!draft.steps.length) found.push(t('macro.problem.steps'));
  if (draft.playType === PLAY_ONCE && !(draft.playCount >= 1 && draft.playCount <= MAX_PLAY_COUNT)) {
    found.push(t('macro.problem.count', { max: MAX_PLAY_COUNT }));
  }
  const clash = others.find((other) => sameTrigger(other, draft));
  if (clash) found.push(t('macro.problem.trigger', { key: triggerLabel(draft), name: clash.name }));
  return found;
}

// Opens the editor for `macro`; `others` are the key map's other macros; onSave(draft) resolves
// with the command result of writing the key map.
function openMacroEditor({ macro, kind, others, onSave }) {
  const draft = copyMacro(macro);
  let dirty = false;
  const touched = () => { dirty = true; };
  const problemBox = h('div', { class: 'banner error', role: 'alert', hidden: true });

  const nameId = uid('macro-name');
  const name = h('input', { type: 'text', id: nameId, value: draft.name, maxlength: '60', 'data-autofocus': true });
  name.addEventListener('input', () => { draft.name = name.value; touched(); });

  const triggerId = uid('label');
  const playId = uid('label');
  const countId = uid('count');
  const count = h('input', { type: 'number', id: countId, min: '1', max: String(MAX_PLAY_COUNT), value: String(draft.playCount) });
  count.addEventListener('change', () => { draft.playCount = Number(count.value); touched(); });
  const countRow = h('span', { class: 'field-control' }, h('label', { for: countId }, t('macro.count')), count);
  const showCount = () => { countRow.hidden = draft.playType !== PLAY_ONCE; };
  const play = segmented({
    name: uid('play'), labelledBy: playId, value: draft.playType,
    options: [PLAY_ONCE, PLAY_TOGGLE, PLAY_WHILE_HELD].map((value) => ({ value, text: t(`macro.play.${value}`) })),
    onChange: (value) => { draft.playType = Number(value); showCount(); touched(); },
  });
  showCount();

  const steps = stepList({ steps: draft.steps, onChange: touched });
  const recordButton = h('button', { type: 'button', class: 'button' });
  const recordHint = h('p', { class: 'small muted', 'aria-live': 'polite' });
  const session = recorder({
    onStep: (step) => steps.append(step),
    onStopped: ({ result, dropped, skipped }) => {
      for (const step of dropped) {
        const at = draft.steps.lastIndexOf(step);
        if (at >= 0) draft.steps.splice(at, 1);
      }
      steps.redraw();
      drawRecording();
      if (result.status !== 'ok') notify('error', describeProblem(result, {}, t('macro.recording')));
      if (skipped) notify('info', t('macro.skippedKeys', { n: skipped }));
    },
  });
  const drawRecording = () => {
    const on = session.isRecording();
    recordButton.replaceChildren(icon(on ? 'stop' : 'record'), on ? t('macro.stopRecording') : t('macro.record'));
    recordButton.classList.toggle('recording', on);
    recordButton.setAttribute('aria-pressed', on ? 'true' : 'false');
    recordHint.textContent = on ? t('macro.recordingHint') : t('macro.recordHint');
    for (const button of toolbar.querySelectorAll('.insert')) button.disabled = on;
  };
  recordButton.addEventListener('click', async () => {
    if (session.isRecording()) {
      session.stop();
      return;
    }
    recordButton.disabled = true;
    const result = await session.start();
    recordButton.disabled = false;
    if (result.status !== 'ok') notify('error', describeProblem(result, RECORDING_FAILURES, t('macro.recording')));
    else touched();
    drawRecording();
  });
  const insertButton = (iconName, textKey, action) =>
    h('button', { type: 'button', class: 'button insert', onclick: action }, icon(iconName), t(textKey));
  const toolbar = h('div', { class: 'button-row steps-toolbar' }, recordButton,
    insertButton('clock', 'macro.insertDelay', steps.insertDelay),
    insertButton('keyDown', 'macro.insertKey', steps.insertKey),
    insertButton('combo', 'macro.insertCombo', steps.insertCombo));
  drawRecording();

  const saveButton = h('button', { type: 'button', class: 'button primary' }, t('common.save'));
  const canClose = async () => {
    if (session.isRecording()) await session.stop();
    if (!dirty) return true;
    return confirmDialog({ title: t('macro.discardTitle'), text: t('macro.discard'), confirmText: t('macro.discardYes'),
                           danger: true });
  };
  return openDialog({
    title: macro.name ? t('macro.editTitle', { name: macro.name }) : t('macro.newTitle'),
    canClose,
    onClose: () => { if (session.isRecording()) session.stop(); },
    build: (close, requestClose) => {
      saveButton.addEventListener('click', async () => {
        if (session.isRecording()) await session.stop();
        const found = problems(draft, others);
        problemBox.hidden = !found.length;
        problemBox.replaceChildren(h('p', {}, found.join(' ')));
        if (found.length) return;
        const result = await whileBusy(saveButton, () => onSave(draft));
        if (result.status === 'ok') {
          dirty = false;
          close();
        } else {
          problemBox.hidden = false;
          problemBox.replaceChildren(h('p', {}, result.problem || describeProblem(result)));
        }
      });
      return {
        body: [
          problemBox,
          field({ label: t('macro.name'), control: h('div', { class: 'field-control' }, name), controlId: nameId }),
          field({ label: t('macro.trigger'), control: triggerControl(draft, kind, triggerId, touched), labelId: triggerId,
                  hint: t(kind === 'mouse' ? 'macro.trigger.mouseHint' : 'macro.trigger.keyHint') }),
          field({ label: t('macro.play'), control: h('div', { class: 'field-control' }, play.element, countRow), labelId: playId,
                  hint: t('macro.play.hint') }),
          h('div', { class: 'steps-header' }, h('h3', {}, t('macro.steps')), recordHint),
          toolbar,
          steps.element,
        ],
        footer: [h('button', { type: 'button', class: 'button', onclick: requestClose }, t('common.cancel')), saveButton],
      };
    },
  });
}

V.macroEditor = { openMacroEditor };
})(window.Velmora = window.Velmora || {});
