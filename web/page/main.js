// The program and what it asks of the page: the file system filled pack by pack, the pack
// queue (packs.js) started once the program runs, the loading bar told what the game waits
// for, the ring of a tap heard while pictures are on their way, and the screen on show.
(function (page) {
  'use strict';
  var LIST = page.list;
  var frame = document.getElementById('frame');
  var canvas = document.getElementById('canvas');
  var early = document.getElementById('early');
  var fetched = [];  // [set, bytes] fetched before the file system was there
  var fsReady = false;
  page.screen = '';

  function writeSet(set, bytes) {
    var all = new Uint8Array(bytes);
    set.files.forEach(function (f) {
      if (f[0].indexOf('/assets/voice/') === 0) return;
      Module['FS_writeFile'](f[0], all.subarray(f[1], f[1] + f[2]));
    });
  }
  // The voice clips go to Web Audio, not into the program's memory.
  function handVoice(set, bytes) {
    if (!Module['twVoiceBytes']) return;
    set.files.forEach(function (f) {
      if (f[0].indexOf('/assets/voice/') === 0) Module['twVoiceBytes'](f[0], bytes.slice(f[1], f[1] + f[2]));
    });
  }
  // Into the offline cache and the program (or kept until its file system is there).
  function arrived(set, bytes) {
    page.keep(set.file, bytes, 'application/octet-stream');
    handVoice(set, bytes);
    if (fsReady) writeSet(set, bytes); else fetched.push([set, bytes]);
  }
  // Resolves once the set is in the file system (or could not be had: its pictures then show
  // as the engine's placeholder and the game goes on).
  function fetchSet(name) {
    var set = LIST.sets[name];
    if (!set) return Promise.resolve(null);
    return page.fetchCounted(set.file, name, set.bytes).then(function (bytes) {
      arrived(set, bytes);
      return bytes;
    }, function (e) {
      console.warn('tarnwick: cannot fetch the ' + name + ' pictures: ' + e);
      return null;
    });
  }
  // The page's own words (the exit prompt, the notice) in the game's font, from the menus pack.
  function useFont(bytes) {
    var set = LIST.sets.menus;
    if (!bytes || !set || !window.FontFace || !document.fonts) return;
    set.files.forEach(function (f) {
      if (!/\.(ttf|otf)$/.test(f[0])) return;
      var face = new FontFace('Tarnwick', bytes.slice(f[1], f[1] + f[2]));
      face.load().then(function (loaded) { document.fonts.add(loaded); }, function () {});
    });
  }

  var everything = null;
  var packsDone = new Promise(function (resolve) { everything = resolve; });
  var packs = page.packs.createPackQueue({
    sets: LIST.sets,
    fetch: fetchSet,
    now: function () { return performance.now(); },
    onReady: function (name) { if (page.logOn) console.log('assets ' + name + ' ready'); },
    onSettled: function (name, bytes) { if (name === 'menus') useFont(bytes); },
    onEverything: function () {
      everything();
      page.everythingFetched();
    },
    onWait: function (waiting) {
      page.bar.packs = waiting;
      page.barChanged();
    },
  });

  // The boot pack came first, by itself (the page's inline script): into the offline cache
  // now, into the file system once there is one.
  var bootDone = page.boot.then(function (bytes) {
    if (bytes && LIST.sets.boot) arrived(LIST.sets.boot, bytes);
  });

  // --- a tap heard while the pictures are still on their way ---
  var heard = null;
  function showHeard(x, y) {
    clearHeard();
    heard = document.createElement('div');
    heard.className = 'heard';
    heard.style.left = x + 'px';
    heard.style.top = y + 'px';
    frame.appendChild(heard);
  }
  function clearHeard() {
    if (heard) heard.remove();
    heard = null;
  }

  // The program: compiled as its bytes arrive (from a copy of the response), while the page
  // counts the same bytes for the loading bar and keeps them for the offline cache; both wait
  // for the splash pictures, which show first. A browser without streaming compilation, or a
  // server that sends the wasm under another type, compiles it from the bytes once they are in.
  var wasmResolve = null;
  var wasmBytes = new Promise(function (resolve) { wasmResolve = resolve; });
  // How it was compiled, for the tests: 'stream' or 'bytes'.
  page.compiledFrom = '';
  function fromBytes() {
    return wasmBytes.then(function (bytes) {
      page.compiledFrom = 'bytes';
      return WebAssembly.compile(bytes);
    });
  }
  var compiledResolve = null;
  var compiled = new Promise(function (resolve) { compiledResolve = resolve; });
  function compileStreaming(response) {
    if (!WebAssembly.compileStreaming) {
      compiledResolve(fromBytes());
      return;
    }
    compiledResolve(WebAssembly.compileStreaming(response.clone()).then(function (m) {
      page.compiledFrom = 'stream';
      return m;
    }, function (e) {
      console.warn('tarnwick: the program did not compile as it arrived: ' + e);
      return fromBytes();
    }));
  }

  var Module = window.Module = {
    canvas: canvas,
    twAssetSets: packs.ready,
    // Music and the like wait for this: they cannot be heard before a tap anyway.
    twAfterPacks: function (fn) {
      packsDone.then(fn);
    },
    twAssetsReady: function (need, soon) {
      return packs.assetsReady(String(need || ''), String(soon || ''));
    },
    preRun: [function () {
      // The program's JavaScript is minified: its file system is reached by these exported names.
      var mkdir = Module['FS_mkdir'], writeFile = Module['FS_writeFile'];
      mkdir('/assets');
      // Web Audio fetches the sounds itself; the game only needs to see that they exist.
      LIST.sounds.forEach(function (n) { writeFile('/assets/' + n, new Uint8Array(0)); });
      if (LIST.voice.length) mkdir('/assets/voice');
      LIST.voice.forEach(function (n) { writeFile('/assets/' + n, new Uint8Array(0)); });
      Module['addRunDependency']('tw-boot');
      bootDone.then(function () {
        fsReady = true;
        fetched.forEach(function (f) { writeSet(f[0], f[1]); });
        fetched = [];
        packs.markReady('boot');
        Module['removeRunDependency']('tw-boot');
      });
    }],
    instantiateWasm: function (imports, done) {
      compiled.then(function (m) {
        return WebAssembly.instantiate(m, imports).then(function (instance) {
          // The program starts in a task of its own: compiled while it arrived, it is ready as
          // its script runs, and would otherwise start inside that script's task.
          setTimeout(function () { done(instance, m); }, 0);
        });
      }).then(null, function (e) {
        console.error('tarnwick: the program could not start: ' + e);
      });
      return {};
    },
    // Called by the program once it runs.
    twStarted: function () {
      page.bar.started = true;
      requestAnimationFrame(function () {
        early.classList.add('gone');
        page.barChanged();
      });
      packs.start();
    },
    twWaitingFor: function (name) {
      page.bar.waitingFor = name;
      page.barChanged();
      if (!name) clearHeard();
    },
    twHeard: function (x, y) { showHeard(x, y); },
    twScreen: function (name) {
      page.screen = name;
      page.noticeScreen();
      if (name === 'MainScreen') page.switchWhenSafe();
    },
    twStoreSaving: function (ok) { page.storeSaving(ok); },
    twShowExitPrompt: function () { page.showExitPrompt(); },
    twFocusName: function (name) { if (page.focusName) page.focusName(name); },
    tarnwickDump: function () {
      return Module['UTF8ToString'](Module['_tw_web_dump']());
    },
  };

  function startProgram() {
    page.fetchCounted(LIST.program.wasm, 'program', LIST.sizes && LIST.sizes[LIST.program.wasm],
                      compileStreaming).then(function (bytes) {
      page.keep(LIST.program.wasm, bytes, 'application/wasm');
      wasmResolve(bytes);
    }, function (e) {
      console.error('tarnwick: the program could not be fetched: ' + e);
    });
    var script = document.createElement('script');
    script.src = LIST.program.js;
    document.body.appendChild(script);
  }
  bootDone.then(startProgram);
})(window.twPage);
