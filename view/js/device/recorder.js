// Recording a macro: "startRecord" makes the program report every key press, release and the
// pause between them as "macroItem" events until "stopRecord". While it records, keys do not
// act on the page; the Pause key (or the Stop button) ends the recording and is left out of it.
(function (V) {
'use strict';

const { command, onEvent } = V.native;
const { stepFromRecording } = V.steps;

// Events that arrive this close before the Pause key's press belong to that press.
const STOP_KEY_WINDOW_MS = 150;

function recorder({ onStep, onStopped }) {
  let unsubscribe = null;
  let blocker = null;
  let received = []; // { step, at }
  let skipped = 0;

  const finish = async (stoppedAt) => {
    if (!unsubscribe) return null;
    unsubscribe();
    unsubscribe = null;
    window.removeEventListener('keydown', blocker, true);
    window.removeEventListener('keyup', blocker, true);
    const result = await command({ funcname: 'stopRecord' });
    const dropped = stoppedAt ? received.filter((entry) => entry.at >= stoppedAt - STOP_KEY_WINDOW_MS) : [];
    onStopped({ result, dropped: dropped.map((entry) => entry.step), skipped });
    return result;
  };

  return {
    isRecording: () => unsubscribe !== null,
    async start() {
      received = [];
      skipped = 0;
      unsubscribe = onEvent('macroItem', (args) => {
        const step = stepFromRecording(args.map(String));
        if (!step) return;
        if (step.unknown) {
          skipped += 1;
          return;
        }
        received.push({ step, at: performance.now() });
        onStep(step);
      });
      blocker = (event) => {
        event.preventDefault();
        event.stopPropagation();
        if (event.type === 'keydown' && event.code === 'Pause') finish(performance.now());
      };
      window.addEventListener('keydown', blocker, true);
      window.addEventListener('keyup', blocker, true);
      const result = await command({ funcname: 'startRecord' });
      if (result.status !== 'ok') {
        unsubscribe();
        unsubscribe = null;
        window.removeEventListener('keydown', blocker, true);
        window.removeEventListener('keyup', blocker, true);
      }
      return result;
    },
    stop: () => finish(0),
  };
}

V.recorder = { recorder };
})(window.Velmora = window.Velmora || {});
