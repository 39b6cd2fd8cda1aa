// The page around the game: it loads the game's files itself (so that its loading bar counts every
// byte it waits for), hands over to a newer build waiting in the service worker before it loads
// anything, and gives the game a phone's manners: full screen and a landscape lock on the first
// tap, the screen kept awake while a game runs, sound resumed by a touch, vibration, the safe
// area, a request to turn a phone held upright sideways. A few figures for the browser tests and
// the benchmark are in window.gameStats.
//   index.html?scene=Pirate_Survival&seed=4   starts in that scene with that seed
//   index.html?trace=-                        the game's trace on the browser's console
//   index.html?bot&verbose                    the automatic player plays; the start's times logged
(function () {
  'use strict';
  // This build's files, their names and sizes (web/make-site.py fills it in; without it the
  // plain names, as the game's build folder has them).
  var BUILD = /*BUILD*/ { build: 'dev', label: '', files: {
    'game-data.js': { name: 'game-data.js', size: 0 }, 'game.js': { name: 'game.js', size: 0 },
    'game.wasm': { name: 'game.wasm', size: 0 }, 'game.data': { name: 'game.data', size: 0 } } };
  var FILES = BUILD.files;

  var loading = document.getElementById('loading');
  var progress = document.getElementById('progress');
  var bar = progress.parentNode;
  var status = document.getElementById('status');
  var turn = document.getElementById('turn');
  var stats = window.gameStats = {
    build: BUILD.build, label: BUILD.label, firstFrameMs: null, loadedBytes: 0, totalBytes: 0, drawn: 0,
    gameFrames: 0, storeSaves: 0, playing: false, wakeLock: 'none', fullscreen: 'not asked', vibrations: 0,
    upright: false, safeArea: null, frameMs: [], stepMs: [], log: [],
  };

  function show(fraction, text) {
    var percent = Math.round(100 * Math.max(0, Math.min(1, fraction)));
    progress.style.width = percent + '%';
    bar.setAttribute('aria-valuenow', String(percent));
    if (text) status.textContent = text;
  }
  function fail(text) {
    loading.classList.remove('done');
    loading.classList.add('failed');
    status.textContent = text;
  }

  // --- loading: every file counted as it arrives ------------------------------------------------
  var sizes = {};
  function counted() {
    var done = 0, total = 0;
    for (var n in FILES) {
      done += (sizes[n] && sizes[n].done) || 0;
      total += FILES[n].size || (sizes[n] && sizes[n].total) || 0;
    }
    stats.loadedBytes = done;
    stats.totalBytes = total;
    if (total > 0) show(0.02 + 0.9 * done / total, 'Loading the game… ' + Math.floor(100 * done / total) + '%');
  }
  // A file's response whose body is counted as the browser hands it over (after decompressing:
  // the sizes the build wrote down are the files' own).
  function fetchCounted(name, type) {
    var file = FILES[name];
    var started = window.gameDownloads && window.gameDownloads[name];
    if (started) delete window.gameDownloads[name];
    return (started || fetch(file.name)).then(function (response) {
      if (!response.ok) throw new Error(file.name + ': ' + response.status);
      sizes[name] = { done: 0, total: Number(response.headers.get('Content-Length')) || 0 };
      if (!response.body || !window.ReadableStream) return response;
      var reader = response.body.getReader();
      var stream = new ReadableStream({
        pull: function (controller) {
          return reader.read().then(function (r) {
            if (r.done) { controller.close(); return; }
            sizes[name].done += r.value.byteLength;
            counted();
            controller.enqueue(r.value);
          });
        },
      });
      return new Response(stream, { headers: { 'Content-Type': type } });
    });
  }
  function addScript(text) {
    return new Promise(function (resolve, reject) {
      var script = document.createElement('script');
      script.src = URL.createObjectURL(new Blob([text], { type: 'text/javascript' }));
      script.onload = function () { URL.revokeObjectURL(script.src); resolve(); };
      script.onerror = function () { reject(new Error('a script of the game did not run')); };
      document.body.appendChild(script);
    });
  }

  // The game's flags from the address; the store lives in /data (the browser's storage) and the
  // content where the packed file puts it.
  var args = ['--content', '/content', '--data-dir', '/data',
              '--window', Math.max(1, window.innerWidth) + 'x' + Math.max(1, window.innerHeight)];
  var query = new URLSearchParams(window.location.search);
  ['scene', 'seed', 'step', 'trace'].forEach(function (name) {
    if (query.has(name)) args.push('--' + name, query.get(name));
  });
  // index.html?bot: the automatic player plays (the benchmark's games); ?verbose: the start's times.
  ['bot', 'verbose'].forEach(function (name) { if (query.has(name)) args.push('--' + name); });

  var compiled = null, packed = null;
  window.Module = {
    canvas: document.getElementById('canvas'),
    arguments: args,
    print: function (line) { stats.log.push(line); console.log(line); },
    printErr: function (line) { stats.log.push(line); console.warn(line); },
    locateFile: function (path) { return FILES[path] ? FILES[path].name : path; },
    // The content arrived already (the packed file's script asks for it before fetching it).
    getPreloadedPackage: function () { var data = packed; packed = null; return data; },
    // The code compiles while it downloads; the game starts once the content is in too.
    instantiateWasm: function (imports, receive) {
      compiled.then(function (module) {
        return WebAssembly.instantiate(module, imports).then(function (instance) { receive(instance, module); });
      }).catch(function (e) { fail('The game could not start: ' + e.message); });
      return {};
    },
    monitorRunDependencies: function (left) {
      if (left === 0) show(0.95, 'Starting…');
    },
    gameFrame: function (drawn, frames, playing, ms, steps, stepMs) {
      stats.drawn = drawn;
      stats.gameFrames = frames;
      if (stats.frameMs.length < 20000) {
        stats.frameMs.push(ms);
        if (steps > 0) stats.stepMs.push(stepMs / steps);
      }
      if (stats.firstFrameMs === null) {
        stats.firstFrameMs = performance.now();
        show(1, 'Ready');
        loading.classList.add('done');
        afterFirstFrame();
      }
      if (!!playing !== stats.playing) {
        stats.playing = !!playing;
        keepAwake();
      }
    },
    gameVibrate: function (ms) {
      stats.vibrations++;
      if (navigator.vibrate) navigator.vibrate(ms);
    },
    onStoreSaved: function (ok) { if (ok) stats.storeSaves++; },
    onAbort: function (what) { fail('The game stopped: ' + what + '. Reload the page to try again.'); },
  };

  // The sound's context is made before the page is first drawn: making it takes a while in some
  // browsers, and so it does not hold up the game's start. It is silent until the first touch.
  try {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (Context) window.Module.SDL2 = { audioContext: new Context() };
  } catch (e) { /* the game makes its own when it opens the sound */ }

  // The canvas's drawing context is made while the game's files download, with the extensions
  // switched on that the game's graphics layer switches on: some tens of milliseconds that came
  // after the last byte, on the way to the first frame. The game takes this context as it is
  // (the attributes its renderer would ask for).
  function prepareCanvas() {
    if (window.Module.preinitializedWebGLContext) return;
    try {
      var gl = window.Module.canvas.getContext('webgl', { alpha: false, depth: true, stencil: false, antialias: false });
      if (!gl) return; // the game says it cannot draw
      (gl.getSupportedExtensions() || []).forEach(function (ext) {
        if (ext.indexOf('lose_context') < 0 && ext.indexOf('debug') < 0) gl.getExtension(ext);
      });
      window.Module.preinitializedWebGLContext = gl;
    } catch (e) { /* the game makes its own */ }
  }

  function load() {
    show(0.02, 'Loading the game…');
    var wasm = fetchCounted('game.wasm', 'application/wasm');
    compiled = WebAssembly.compileStreaming ? wasm.then(function (r) { return WebAssembly.compileStreaming(r); })
                                            : wasm.then(function (r) { return r.arrayBuffer(); }).then(WebAssembly.compile);
    var data = fetchCounted('game.data', 'application/octet-stream').then(function (r) { return r.arrayBuffer(); });
    var dataScript = fetchCounted('game-data.js', 'text/javascript').then(function (r) { return r.text(); });
    var gameScript = fetchCounted('game.js', 'text/javascript').then(function (r) { return r.text(); });
    Promise.all([data, dataScript, gameScript]).then(function (got) {
      packed = got[0];
      return addScript(got[1]).then(function () { return addScript(got[2]); });
    }).catch(function (e) {
      fail('The game could not be loaded (' + e.message + '). Check the connection and reload the page.');
    });
    compiled.catch(function (e) { fail('The game could not be loaded (' + e.message + '). Reload the page to try again.'); });
    prepareCanvas();
  }

  // --- builds: a newer one waiting takes over before anything loads -------------------------------
  // The loading screen is on the screen before the game takes its files over (index.html starts
  // their downloads as it is painted): once the browser reports its largest paint (the title), or
  // half a second on where it reports none.
  var started = false;
  function begin() {
    if (started) return;
    started = true;
    if (worker) handOverOrLoad();
    else load();
  }
  var worker = 'serviceWorker' in navigator && window.isSecureContext;
  try {
    new PerformanceObserver(function () { setTimeout(begin, 0); }).observe({ type: 'largest-contentful-paint', buffered: true });
  } catch (e) { /* no such reports here */ }
  setTimeout(begin, 500);
  function handOverOrLoad() {
    navigator.serviceWorker.getRegistration().then(function (reg) {
      if (reg && reg.waiting && navigator.serviceWorker.controller) {
        stats.handover = true;
        navigator.serviceWorker.addEventListener('controllerchange', function () { window.location.reload(); });
        reg.waiting.postMessage('take over');
        // (Should the newer build not take over, the page goes on with the one it has; a later
        // take-over still reloads it.)
        setTimeout(load, 5000);
      } else {
        load();
      }
    }, load);
  }

  function afterFirstFrame() {
    safeArea();
    if (worker) {
      // Registered once the game has its files: the worker's copies come from the browser's cache.
      navigator.serviceWorker.register('sw.js').then(function (reg) {
        stats.worker = 'registered';
        reg.update().catch(function () {});
      }, function (e) { stats.worker = 'failed: ' + e.message; });
    }
    // The player's store should outlive the browser's tidying of storage.
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().then(function (kept) { stats.persisted = kept; });
  }

  // --- a phone's manners ---------------------------------------------------------------------------
  function ask(fn, types, values) {
    return window.Module.calledRun ? window.Module.ccall(fn, 'string', types || [], values || []) : '';
  }
  var standalone = window.matchMedia('(display-mode: fullscreen), (display-mode: standalone)');
  // Sound starts (and comes back after the phone's own pause) with a touch, a click or a key.
  function resumeSound() {
    var audio = window.Module.SDL2 && window.Module.SDL2.audioContext;
    if (audio && audio.state !== 'running') audio.resume();
  }
  window.addEventListener('keydown', resumeSound, true);
  window.addEventListener('pointerdown', function (e) {
    resumeSound();
    if (e.pointerType !== 'touch' || stats.fullscreen !== 'not asked') return;
    // The first tap of a finger: the whole screen, held sideways, where the browser allows it.
    var root = document.documentElement;
    var lock = function () {
      if (screen.orientation && screen.orientation.lock)
        return screen.orientation.lock('landscape').then(function () { stats.orientation = 'locked'; },
                                                         function (err) { stats.orientation = 'refused: ' + err.name; });
    };
    if (standalone.matches || document.fullscreenElement || !root.requestFullscreen) {
      stats.fullscreen = document.fullscreenElement || standalone.matches ? 'already' : 'unsupported';
      lock();
      return;
    }
    stats.fullscreen = 'asked';
    root.requestFullscreen({ navigationUI: 'hide' }).then(function () { stats.fullscreen = 'on'; return lock(); },
                                                           function (err) { stats.fullscreen = 'refused: ' + err.name; });
  }, true);

  // The screen stays on while a game runs (not in the menus or a paused game); the browser lets the
  // lock go when the page is hidden, and it is taken again when the page comes back.
  var wakeLock = null;
  function keepAwake() {
    var want = stats.playing && document.visibilityState === 'visible';
    if (!want && wakeLock) {
      // (A lock still being asked for is let go as soon as it comes.)
      if (wakeLock !== 'asking') wakeLock.release().catch(function () {});
      wakeLock = null;
      stats.wakeLock = 'released';
    } else if (want && !wakeLock && navigator.wakeLock) {
      wakeLock = 'asking';
      navigator.wakeLock.request('screen').then(function (l) {
        if (wakeLock !== 'asking' || !stats.playing) { l.release(); return; }
        wakeLock = l;
        stats.wakeLock = 'held';
        l.addEventListener('release', function () { if (wakeLock === l) { wakeLock = null; stats.wakeLock = 'released'; } });
      }, function (err) { wakeLock = null; stats.wakeLock = 'refused: ' + err.name; });
    }
  }
  document.addEventListener('visibilitychange', keepAwake);

  // The safe area (notches, rounded corners) from the page's env(safe-area-inset-*), in page
  // pixels from each edge; the game fits its panels inside it.
  var inset = document.getElementById('safe-area');
  function safeArea() {
    if (!window.Module.calledRun) return;
    var s = getComputedStyle(inset);
    var px = function (v) { return parseFloat(v) || 0; };
    var area = [px(s.paddingLeft), px(s.paddingTop), px(s.paddingRight), px(s.paddingBottom)];
    var key = area.join(' ') + ' ' + window.innerWidth + 'x' + window.innerHeight;
    if (key === stats.safeAreaKey) return;
    stats.safeAreaKey = key;
    stats.safeArea = ask('gameSetSafeArea', ['number', 'number', 'number', 'number', 'number', 'number'],
                         area.concat([window.innerWidth, window.innerHeight]));
  }

  // Held upright, a phone is asked to turn: the page's own request covers the game, and a game
  // that runs pauses as when the player looks away; turning back shows the pause menu, and the
  // player resumes.
  // While the request covers it, the game draws nothing (a few frames first, for the pause to
  // show in its menu), and the phone's battery is spared.
  var upright = window.matchMedia('(orientation: portrait) and (hover: none)');
  var restFrom = 0;
  function orientation() {
    var now = upright.matches;
    if (now === stats.upright) return;
    stats.upright = now;
    document.body.classList.toggle('upright', now);
    if (now) {
      ask('gameLookAway');
      // (Before the game's first frame there is no pause to show: it waits at once.)
      restFrom = stats.firstFrameMs === null ? 0 : performance.now() + 300;
    }
  }
  // Before each of the game's frames: none while the request has covered the game for a moment
  // (a page opened upright draws its first frame once turned sideways).
  window.Module.preMainLoop = function () {
    stats.resting = stats.upright && performance.now() >= restFrom;
    return !stats.resting;
  };
  window.addEventListener('resize', function () { orientation(); safeArea(); });
  // A change of the insets alone (a phone turned the other way round) changes the reader's box.
  if (window.ResizeObserver) new ResizeObserver(safeArea).observe(inset);
  upright.addEventListener('change', orientation);
  orientation();

  // Questions to the running game, in page terms (tests tap where these say).
  window.game = {
    scene: function () { return ask('gameScene'); },
    pref: function (key) { return ask('gamePref', ['string'], [key]); },
    active: function (path) { return ask('gameActive', ['string'], [path]); },
    touches: function () { return Number(ask('gameTouches')); },
    count: function (name) { return Number(ask('gameCount', ['string'], [name])); },
    held: function (path) { return ask('gameHeld', ['string'], [path]); },
    texts: function (path) { return ask('gameTexts', ['string'], [path]).split('\n').filter(Boolean); },
    timeScale: function () { return Number(ask('gameTimeScale')); },
    // The automatic players' seeded game run headless beside this one, its frames timed together
    // (the benchmark's like-for-like figure against the native build): the figures as an object.
    timeFrames: function (scene, seed, warmUpSeconds, frames, plays) {
      return JSON.parse(ask('gameTimeFrames', ['string', 'number', 'number', 'number', 'number'],
                            [scene, seed, warmUpSeconds, frames, plays]));
    },
    // The centre of a screen element in page pixels, or null. The game's screen is the largest
    // 16:9 part of the canvas, centred (as SdlPlatform lays it out); its y counts from the bottom.
    locate: function (path) {
      var at = ask('gameLocate', ['string'], [path]);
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
})();
