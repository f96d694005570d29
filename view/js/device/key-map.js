// The key map of a device page folder (xml/configuration.xml): one element per macro below the
// root `conf`, with the key that starts it and how it plays, and one element per step:
//   <macro name="Greeting" flag="0" scanCode="35" playType="0" playCount="1">
//     <task task="down" value="0b"/> <task task="delayTime" value="40"/> <task task="up" value="0b"/>
//   </macro>
// flag/scanCode: the set-1 make code and its E0 flag (0 or 1), or flag 10 with a mouse button
// state; scanCode 0 with flag 0 means no key starts it yet. The input filter plays a macro when
// its key is pressed on a keyboard or mouse whose key map this is.
(function (V) {
'use strict';

const { command } = V.native;
const { keyMapPath, EMPTY_KEY_MAP_PATH } = V.links;

const PLAY_ONCE = 0;
const PLAY_TOGGLE = 1;
const PLAY_WHILE_HELD = 2;

function integer(text, fallback = 0) {
  const value = parseInt(text, 10);
  return Number.isFinite(value) ? value : fallback;
}

function macroFromElement(element) {
  return {
    name: element.getAttribute('name') || '',
    flag: integer(element.getAttribute('flag')),
    scanCode: integer(element.getAttribute('scanCode')),
    playType: integer(element.getAttribute('playType')),
    playCount: integer(element.getAttribute('playCount'), 1),
    steps: Array.from(element.children).map((step) => ({
      task: step.getAttribute('task') || '',
      value: step.getAttribute('value') || '',
    })),
  };
}

// The XML text of macros, the children of `conf`.
function macrosToXml(macros) {
  const document = window.document.implementation.createDocument(null, 'conf', null);
  const serializer = new XMLSerializer();
  return macros.map((macro) => {
    const element = document.createElement('macro');
    element.setAttribute('name', macro.name);
    element.setAttribute('flag', String(macro.flag));
    element.setAttribute('scanCode', String(macro.scanCode));
    element.setAttribute('playType', String(macro.playType));
    element.setAttribute('playCount', String(macro.playCount));
    for (const step of macro.steps) {
      const task = document.createElement('task');
      task.setAttribute('task', step.task);
      task.setAttribute('value', step.value);
      element.append(task);
    }
    return serializer.serializeToString(element);
  }).join('');
}

// Resolves with { status: 'ok', macros } or a failed result ({ status, text }).
async function loadKeyMap(folder) {
  const result = await command({ funcname: 'queryProfile', filePath: keyMapPath(folder), xpath: '/conf' });
  if (result.status !== 'ok') return result;
  if (!result.text.trim()) return { status: 'ok', macros: [] };
  const parsed = new DOMParser().parseFromString(result.text, 'application/xml');
  if (parsed.getElementsByTagName('parsererror').length) return { status: 'failed', text: 'unreadable' };
  return { status: 'ok', macros: Array.from(parsed.documentElement.children).map(macroFromElement) };
}

// Makes the edits of the profile cache reach the disk and the running input filter.
async function persist() {
  const saved = await command({ funcname: 'savexml' });
  if (saved.status !== 'ok') return saved;
  // Tells a running input filter; nothing waits for it, as a program without one may not answer.
  command({ funcname: 'keyMapChanged' });
  return saved;
}

async function saveKeyMap(folder, macros) {
  const result = await command({ funcname: 'modifyProfileEx', filePath: keyMapPath(folder), xpath: '/conf',
                                 subTreeString: macrosToXml(macros) });
  return result.status === 'ok' ? persist() : result;
}

// Replaces the key map with the empty one (also makes a missing or broken file new).
async function clearKeyMap(folder) {
  const result = await command({ funcname: 'resetProfile', srcFilePath: EMPTY_KEY_MAP_PATH,
                                 desFilePath: keyMapPath(folder) });
  return result.status === 'ok' ? persist() : result;
}

// Writes the key map into an export file the user chose.
function exportKeyMap(folder, filePath) {
  return command({ funcname: 'saveXmlAs', srcFilePath: keyMapPath(folder), desFilePath: filePath, xpath: '/conf' });
}

// Replaces the key map's macros with those of an export file the user chose.
async function importKeyMap(folder, filePath) {
  const result = await command({ funcname: 'modifyReplaceProfileEx', srcFilePath: filePath,
                                 desFilePath: keyMapPath(folder), srcXpath: '/conf', desXpath: '/conf' });
  return result.status === 'ok' ? persist() : result;
}

const KEY_MAP_FAILURES = {
  'queryProfile load xml file failed!': 'macros.fileUnreadable',
  'modifyProfileEx load xml file failed!': 'macros.fileUnreadable',
  unreadable: 'macros.fileUnreadable',
  'saveXmlAs load xml file failed!': 'macros.fileUnreadable',
  'saveXmlAs desFilePath is failed!': 'backup.exportUnwritable',
  'modifyReplaceProfile load xml file failed!': 'backup.importBadFile',
};

V.keyMap = { PLAY_ONCE, PLAY_TOGGLE, PLAY_WHILE_HELD, loadKeyMap, saveKeyMap, clearKeyMap, exportKeyMap, importKeyMap, KEY_MAP_FAILURES };
})(window.Velmora = window.Velmora || {});
