// Runs inside the game's module before it starts (linked with --pre-js).
// In a browser, the store's folder /data lives in the browser's IndexedDB: it is read back before
// the game starts, and copied out again after every frame whose store commit wrote (the game calls
// Module.gameStoreWritten then). Elsewhere (node, for tests) /data is an ordinary in-memory folder.
Module['preRun'] = [].concat(Module['preRun'] || [], function mountStore() {
  if (typeof indexedDB === 'undefined') return;
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('store');
  FS.syncfs(true, function (err) {
    if (err) console.warn('pirate-copters: the saved store could not be read (' + err + '); starting afresh');
    removeRunDependency('store');
  });
});

// One copy at a time; a write during a copy asks for one more after it.
(function () {
  var copying = false, again = false;
  function copyOut() {
    copying = true;
    again = false;
    FS.syncfs(false, function (err) {
      copying = false;
      if (err) console.warn('pirate-copters: the store could not be saved in the browser (' + err + ')');
      if (Module['onStoreSaved']) Module['onStoreSaved'](!err);
      if (again) copyOut();
    });
  }
  Module['gameStoreWritten'] = function () {
    if (typeof indexedDB === 'undefined') return;
    if (copying) again = true;
    else copyOut();
  };
})();
