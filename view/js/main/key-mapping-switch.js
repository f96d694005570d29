// Macros on other makers' keyboards and mice run while the virtual device is on
// ("startVDevice" / "stopVDevice"); the fast-switch shortcut flips it ("onSwitchVirtualDevice").
// The choice is kept in the "keyMapping" setting, and in the session so that coming back to
// this page does not restart it.
(function (V) {
'use strict';

const { h } = V.dom;
const { t, onLanguageChange } = V.i18n;
const { command, onEvent } = V.native;
const { switchControl } = V.controls;
const { saveSetting } = V.settingsStore;
const { notify, describeProblem } = V.feedback;
const { keyMapPath } = V.links;
const { GENERIC_FOLDERS } = V.models;

const SESSION_KEY = 'velmora.keyMapping';
const FAILURES = {
  'outPutDevice Not found!': 'keyMapping.noOutputDevice',
  'inputDevice Not found!': 'keyMapping.noInputDevice',
};

function sessionState() {
  try {
    return sessionStorage.getItem(SESSION_KEY);
  } catch (error) {
    return null;
  }
}

// The input filter takes the key maps for any other keyboard and mouse only from what the
// program has read for the page so far; reading them first makes them count from the start.
function readGenericKeyMaps() {
  return Promise.all(GENERIC_FOLDERS.map(({ folder }) =>
    command({ funcname: 'nodeCounterProfile', filePath: keyMapPath(folder), xpath: '/conf' })));
}

function rememberInSession(on) {
  try {
    sessionStorage.setItem(SESSION_KEY, on ? 'on' : 'off');
  } catch (error) {
    // Without session storage the switch only shows the last change.
  }
}

function keyMappingSwitch(settingsReady) {
  let on = sessionState() === 'on';
  const text = h('span');
  const control = switchControl({ checked: on, onChange: (wanted) => apply(wanted, true) });
  control.element.lastChild.replaceWith(text);

  const draw = () => {
    control.input.checked = on;
    text.textContent = t(on ? 'keyMapping.on' : 'keyMapping.off');
  };

  async function apply(wanted, remember) {
    control.input.disabled = true;
    if (wanted) await readGenericKeyMaps();
    const result = await command(wanted ? { funcname: 'startVDevice' } : { funcname: 'stopVDevice' });
    control.input.disabled = false;
    if (result.status === 'ok') {
      on = wanted;
      rememberInSession(on);
      notify('success', t(on ? 'keyMapping.started' : 'keyMapping.stopped'));
      if (remember) saveSetting('keyMapping', on ? 'true' : 'false');
    } else {
      notify('error', describeProblem(result, FAILURES, t('keyMapping.feature')));
    }
    draw();
  }

  onEvent('onSwitchVirtualDevice', () => apply(!on, true));
  onLanguageChange(draw);
  draw();
  if (sessionState() === null && settingsReady) {
    settingsReady.then((settings) => {
      if (settings.values.keyMapping === 'true' && !on) apply(true, false);
      else rememberInSession(on);
    });
  }
  return h('div', { class: 'field-control' }, control.element);
}

V.keyMappingSwitch = { keyMappingSwitch };
})(window.Velmora = window.Velmora || {});
