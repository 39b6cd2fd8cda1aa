// The page around the game: the loading bar until the game's first frame, the game's command
// line from the page's address, and a few figures the browser tests read (window.gameStats).
//   index.html?scene=Pirate_Survival&seed=4   starts in that scene with that seed
//   index.html?trace=-                        the game's trace on the browser's console
(function () {
  'use strict';
  var loading = document.getElementById('loading');
  var progress = document.getElementById('progress');
  var status = document.getElementById('status');
  var stats = window.gameStats = { firstFrameMs: null, drawn: 0, gameFrames: 0, storeSaves: 0, log: [] };

  function show(fraction, text) {
    progress.style.width = Math.round(100 * Math.max(0, Math.min(1, fraction))) + '%';
    if (text) status.textContent = text;
  }
  function fail(text) {
    loading.classList.remove('done');
    loading.classList.add('failed');
    status.textContent = text;
  }

  // The game's flags from the address; the store lives in /data (the browser's storage) and the
  // content where the packed file puts it.
  var args = ['--content', '/content', '--data-dir', '/data',
              '--window', Math.max(1, window.innerWidth) + 'x' + Math.max(1, window.innerHeight)];
  var query = new URLSearchParams(window.location.search);
  ['scene', 'seed', 'step', 'trace'].forEach(function (name) {
    if (query.has(name)) args.push('--' + name, query.get(name));
  });

  var dataSeen = false;
  window.Module = {
    canvas: document.getElementById('canvas'),
    arguments: args,
    print: function (line) { stats.log.push(line); console.log(line); },
    printErr: function (line) { stats.log.push(line); console.warn(line); },
    // The packed content is most of the download: it fills the bar up to nine tenths.
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) {
        dataSeen = true;
        var done = Number(m[1]), total = Number(m[2]);
        show(0.9 * done / total, 'Loading the game… ' + Math.round(done / 1048576 * 10) / 10 + ' of ' +
             Math.round(total / 1048576 * 10) / 10 + ' MB');
      } else if (text) {
        show(dataSeen ? 0.9 : 0.1, 'Starting…');
      }
    },
    monitorRunDependencies: function (left) {
      if (left === 0) show(0.95, 'Starting…');
    },
    gameFrame: function (drawn, frames) {
      stats.drawn = drawn;
      stats.gameFrames = frames;
      if (stats.firstFrameMs === null) {
        stats.firstFrameMs = performance.now();
        show(1, 'Ready');
        loading.classList.add('done');
      }
    },
    onStoreSaved: function (ok) { if (ok) stats.storeSaves++; },
    onAbort: function (what) { fail('The game stopped: ' + what + '. Reload the page to try again.'); },
  };
  // Questions to the running game, in page terms (tests tap where these say).
  function ask(fn, arg) {
    return window.Module.calledRun ? window.Module.ccall(fn, 'string', arg === undefined ? [] : ['string'],
                                                         arg === undefined ? [] : [arg]) : '';
  }
  window.game = {
    scene: function () { return ask('gameScene'); },
    pref: function (key) { return ask('gamePref', key); },
    active: function (path) { return ask('gameActive', path); },
    touches: function () { return Number(ask('gameTouches')); },
    count: function (name) { return Number(ask('gameCount', name)); },
    held: function (path) { return ask('gameHeld', path); },
    texts: function (path) { return ask('gameTexts', path).split('\n').filter(Boolean); },
    // The centre of a screen element in page pixels, or null. The game's screen is the largest
    // 16:9 part of the canvas, centred (as SdlPlatform lays it out); its y counts from the bottom.
    locate: function (path) {
      var at = ask('gameLocate', path);
      if (!at) return null;
      var xy = at.split(' ').map(Number);
      var canvas = window.Module.canvas, rect = canvas.getBoundingClientRect();
      var w = canvas.width, h = canvas.height, vw = w, vh = h;
      if (w * 9 > h * 16) vw = Math.max(1, Math.round(h * 16 / 9)); else vh = Math.max(1, Math.round(w * 9 / 16));
      var vx = Math.floor((w - vw) / 2), vy = Math.floor((h - vh) / 2);
      return { x: rect.left + (vx + xy[0]) * rect.width / w, y: rect.top + (vy + vh - xy[1]) * rect.height / h };
    },
  };
  window.addEventListener('error', function (e) { if (stats.firstFrameMs === null) fail('The game could not start: ' + e.message); });
  show(0.02, 'Loading the game…');
})();
