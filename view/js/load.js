// Loads a page's scripts, in order. Qt WebEngine cannot load module scripts from file:
// addresses (a module fetch needs CORS, which file: lacks), so every file is a classic script
// that adds its part to window.Velmora, and the lists below give the order they need: each file
// after the files it takes parts from. The page names its list with data-page.
(function () {
  'use strict';
  const COMMON = [
    'strings/en.js', 'strings/zh.js', 'dom.js', 'i18n.js', 'icons.js', 'native.js', 'feedback.js', 'links.js',
    'settings-store.js', 'page-start.js', 'device-list.js', 'controls.js', 'dialog.js', 'keys.js', 'shortcut-field.js',
    'titlebar.js', 'device/layout.js', 'device/models.js', 'device/device-io.js', 'device/settings-panel.js',
  ];
  const PAGES = {
    main: ['main/key-mapping-switch.js', 'main/devices-view.js', 'main/updates-sync.js', 'main/settings-view.js',
           'main/main.js'],
    device: ['device/hotkey-section.js', 'device/key-map.js', 'device/trigger.js', 'device/steps.js',
             'device/step-list.js', 'device/recorder.js', 'device/macro-editor.js', 'device/macros-panel.js',
             'device/file-dialog.js', 'device/backup-panel.js', 'device/tabs.js', 'device/device-page.js'],
    quick: ['device/quick-settings.js'],
    testtool: ['testtool/testtool.js'],
  };
  const loader = document.currentScript;
  for (const name of COMMON.concat(PAGES[loader.dataset.page] || [])) {
    const script = document.createElement('script');
    script.src = new URL(name, loader.src).href;
    script.async = false;
    document.body.append(script);
  }
})();
