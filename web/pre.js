// Runs inside the game's module before it starts (linked with --pre-js).
// In a browser, the store's folder /data lives in the browser's IndexedDB: it is read back before
// the game starts. Every tab of the game on this site shares that store, so a tab saves in its
// turn only (a Web Lock): it copies the store in as the other tabs left it, the game saves its
// changes into it (merging its results and tallies with what is there), and it copies it out
// again. The game asks for a turn after a frame that left changes (Module.gameStoreWants).
// Elsewhere (node, for tests) /data is an ordinary in-memory folder and the game saves as natively.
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

// The turns: the game asks for the next one only once its last one has saved.
(function () {
  if (typeof indexedDB === 'undefined') return;
  var lockName = 'pirate-copters-store';
  function sync(populate) {
    return new Promise(function (resolve) {
      FS.syncfs(populate, function (err) { resolve(err || null); });
    });
  }
  // Other tabs hear of a save (a page may show what they saved).
  var channel = typeof BroadcastChannel !== 'undefined' ? new BroadcastChannel(lockName) : null;
  if (channel) channel.onmessage = function () { if (Module['onOtherTabSaved']) Module['onOtherTabSaved'](); };
  function turn() {
    // While the game lets go of the file, IndexedDB's copy replaces this tab's.
    Module.ccall('gameStoreLetGo', null, [], []);
    return sync(true).then(function (inErr) {
      if (inErr) console.warn('pirate-copters: the saved store could not be read (' + inErr + ')');
      var saved = Module.ccall('gameStoreSave', 'number', [], []) === 1;
      return sync(false).then(function (outErr) {
        if (outErr) console.warn('pirate-copters: the store could not be saved in the browser (' + outErr + ')');
        var ok = saved && !inErr && !outErr;
        if (ok && channel) channel.postMessage('saved');
        if (Module['onStoreSaved']) Module['onStoreSaved'](ok);
      });
    });
  }
  // Without Web Locks (an address that is not a secure context) the turns are this tab's alone.
  function withLock(work) {
    if (navigator.locks && navigator.locks.request) return navigator.locks.request(lockName, work);
    return work();
  }
  Module['gameStoreWants'] = function () {
    withLock(turn).catch(function (e) { console.warn('pirate-copters: a save failed (' + e + ')'); });
  };
})();
