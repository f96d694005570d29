// Tabs with the keyboard behaviour screen-reader users expect: arrows move between tabs, Home
// and End jump, the chosen tab's panel shows.
(function (V) {
'use strict';

const { h, uid } = V.dom;

// panels: [{ id, label, build() -> Node }]; onSelect(id) when the user picks another tab.
function tabs(panels, selectedId, onSelect) {
  const list = h('div', { class: 'tabs', role: 'tablist' });
  const area = h('div');
  const buttons = [];
  const bodies = [];
  let selected = panels.some((panel) => panel.id === selectedId) ? selectedId : panels[0].id;

  const show = (id, focus) => {
    selected = id;
    panels.forEach((panel, i) => {
      const on = panel.id === id;
      buttons[i].setAttribute('aria-selected', on ? 'true' : 'false');
      buttons[i].tabIndex = on ? 0 : -1;
      bodies[i].hidden = !on;
      if (on && focus) buttons[i].focus();
    });
  };

  panels.forEach((panel, i) => {
    const tabId = uid('tab');
    const panelId = uid('panel');
    const button = h('button', { type: 'button', class: 'tab', role: 'tab', id: tabId, 'aria-controls': panelId,
                                 'data-tab': panel.id }, panel.label);
    button.addEventListener('click', () => {
      show(panel.id, false);
      onSelect(panel.id);
    });
    button.addEventListener('keydown', (event) => {
      const moves = { ArrowRight: i + 1, ArrowLeft: i - 1, Home: 0, End: panels.length - 1 };
      if (!(event.key in moves)) return;
      event.preventDefault();
      const next = panels[(moves[event.key] + panels.length) % panels.length];
      show(next.id, true);
      onSelect(next.id);
    });
    const body = h('div', { role: 'tabpanel', id: panelId, 'aria-labelledby': tabId, tabindex: '0', class: 'tab-body' },
                   panel.build());
    buttons.push(button);
    bodies.push(body);
    list.append(button);
    area.append(body);
  });
  show(selected, false);
  return h('div', { class: 'tab-set' }, list, area);
}

V.tabs = { tabs };
})(window.Velmora = window.Velmora || {});
