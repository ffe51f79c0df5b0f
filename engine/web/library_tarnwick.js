// The browser side of the web host: Web Audio, localStorage, new tabs, the exit prompt, the
// console and the asset sets the page fetches in the background. The C++ side (web_host.cpp and
// friends) calls these as plain C functions; everything here runs on the page's main thread.

mergeInto(LibraryManager.library, {
  $TW: {
    ctx: null,
    musicGain: null,
    effectsGain: null,
    // Under the two volumes: the duck while a spoken clip sounds. Effects pass through
    // effectsDuck into effectsGain, the voice goes to effectsGain directly.
    musicDuck: null,
    effectsDuck: null,
    duck: {effects: 1, music: 1},
    musicVolume: 1,
    effectsVolume: 1,
    buffers: {},
    unlocked: false,
    paused: false,
    music: null,        // {url, loop, token}: the music the game asked for
    musicSource: null,  // the source playing it
    musicToken: 0,
    voiceSource: null,  // the spoken clip playing now
    voiceToken: 0,      // counts voice requests: a clip decoded after a newer one stays silent
    logOn: false,
    pending: [],        // effects asked for just before the unlock
    voice: {},          // url -> the bytes of a spoken clip, from the page's voice pack
    // Effects that arrive this late (decoding, or waiting for the unlock) are left out: a sound
    // long after the tap would belong to nothing the child did.
    lateMs: 400,

    say: function(text) {
      if (TW.logOn) console.log(text);
    },

    // "/assets/tap button.mp3" -> "assets/tap%20button.mp3", relative to the page.
    urlOf: function(path) {
      var parts = path.replace(/^\/+/, '').split('/');
      return parts.map(encodeURIComponent).join('/');
    },

    context: function() {
      if (TW.ctx) return TW.ctx;
      var Ctor = window.AudioContext || window.webkitAudioContext;
      if (!Ctor) return null;
      try {
        TW.ctx = new Ctor();
      } catch (e) {
        return null;
      }
      TW.musicGain = TW.ctx.createGain();
      TW.musicGain.gain.value = TW.musicVolume;
      TW.musicGain.connect(TW.ctx.destination);
      TW.effectsGain = TW.ctx.createGain();
      TW.effectsGain.gain.value = TW.effectsVolume;
      TW.effectsGain.connect(TW.ctx.destination);
      TW.musicDuck = TW.ctx.createGain();
      TW.musicDuck.gain.value = TW.duck.music;
      TW.musicDuck.connect(TW.musicGain);
      TW.effectsDuck = TW.ctx.createGain();
      TW.effectsDuck.gain.value = TW.duck.effects;
      TW.effectsDuck.connect(TW.effectsGain);
      return TW.ctx;
    },

    // Spoken clips come in the page's voice pack, after the pictures; one asked for before the
    // pack is in plays nothing, at once, rather than late.
    isVoice: function(url) {
      return url.indexOf('assets/voice/') === 0;
    },

    // Runs fn once the page has fetched its packs: the music cannot be heard before a tap, so
    // it is fetched after everything the screens show.
    afterPacks: function(fn) {
      if (Module['twAfterPacks']) Module['twAfterPacks'](fn); else fn();
    },

    // One decode per file; a file that fails to load stays silent instead of retrying forever.
    load: function(url) {
      var ctx = TW.context();
      if (!ctx) return Promise.reject(new Error('no Web Audio'));
      if (!TW.buffers[url]) {
        var bytes = TW.isVoice(url) ? Promise.resolve(TW.voice[url]).then(function(b) {
          if (!b) throw new Error('not in the voice pack');
          delete TW.voice[url];
          return b;
        }) : fetch(url).then(function(r) {
            if (!r.ok) throw new Error('HTTP ' + r.status);
            return r.arrayBuffer();
          });
        TW.buffers[url] = bytes
          .then(function(bytes) {
            return new Promise(function(resolve, reject) {
              ctx.decodeAudioData(bytes, resolve, reject);
            });
          });
        TW.buffers[url].catch(function(e) {
          console.warn('tarnwick: cannot play ' + url + ': ' + e);
        });
      }
      return TW.buffers[url];
    },

    stopVoiceSource: function() {
      if (!TW.voiceSource) return;
      try { TW.voiceSource.stop(); } catch (e) {}
      TW.voiceSource = null;
    },

    playEffect: function(effect) {
      var ctx = TW.ctx;
      if (TW.isVoice(effect.url) && !TW.buffers[effect.url] && !TW.voice[effect.url]) return;
      TW.load(effect.url).then(function(buffer) {
        if (TW.paused || performance.now() - effect.at > TW.lateMs) return;
        if (effect.voice && effect.token !== TW.voiceToken) return;
        var src = ctx.createBufferSource();
        src.buffer = buffer;
        src.loop = effect.loop;
        if (effect.pitch > 0 && isFinite(effect.pitch)) src.playbackRate.value = effect.pitch;
        var node = src;
        if (effect.gain !== 1 && isFinite(effect.gain)) {
          var g = ctx.createGain();
          g.gain.value = Math.max(0, effect.gain);
          node.connect(g);
          node = g;
        }
        if (effect.pan !== 0 && isFinite(effect.pan) && ctx.createStereoPanner) {
          var p = ctx.createStereoPanner();
          p.pan.value = Math.max(-1, Math.min(1, effect.pan));
          node.connect(p);
          node = p;
        }
        node.connect(effect.voice ? TW.effectsGain : TW.effectsDuck);
        src.start();
        if (effect.voice) {
          TW.stopVoiceSource();
          TW.voiceSource = src;
        }
      }, function() {});
    },

    startMusic: function() {
      var want = TW.music;
      if (!want || TW.musicSource || !TW.unlocked) return;
      var token = want.token;
      TW.afterPacks(function() {
        if (TW.music && TW.music.token === token) TW.startLoadedMusic(want, token);
      });
    },

    startLoadedMusic: function(want, token) {
      TW.load(want.url).then(function(buffer) {
        if (!TW.music || TW.music.token !== token || TW.musicSource) return;
        var src = TW.ctx.createBufferSource();
        src.buffer = buffer;
        src.loop = want.loop;
        src.connect(TW.musicDuck);
        src.onended = function() {
          if (TW.musicSource === src) TW.musicSource = null;
        };
        src.start();
        TW.musicSource = src;
      }, function() {});
    },

    stopMusicSource: function() {
      if (!TW.musicSource) return;
      try {
        TW.musicSource.stop();
      } catch (e) {
      }
      TW.musicSource.disconnect();
      TW.musicSource = null;
    },

    // Browsers let a page make sound only from inside a user gesture; Chromium counts touchend
    // and clicks, not touchstart. A one-sample silent buffer played there unlocks the context.
    unlock: function() {
      var ctx = TW.context();
      if (!ctx || TW.unlocked) return;
      var silent = ctx.createBuffer(1, 1, 22050);
      var src = ctx.createBufferSource();
      src.buffer = silent;
      src.connect(ctx.destination);
      src.start(0);
      var done = function() {
        if (TW.unlocked) return;
        TW.unlocked = true;
        ['touchend', 'mousedown', 'click', 'keydown'].forEach(function(type) {
          document.removeEventListener(type, TW.unlock, true);
        });
        TW.say('audio unlocked');
        TW.startMusic();
        var pending = TW.pending;
        TW.pending = [];
        pending.forEach(TW.playEffect);
      };
      if (ctx.state === 'running') {
        done();
      } else {
        ctx.resume().then(function() {
          if (ctx.state === 'running') done();
        }, function() {});
      }
    },
  },

  $TWPresent: {
    ctx: null,     // the game canvas's 2D context, when frames are copied into it
    gl: null,      // the hidden canvas's WebGL context
    gl2: false,    // ... and whether it is WebGL 2
    reads: [],     // rectangles being read back: {b: buffer, f: fence, x, y, w, h}
    spare: [],     // buffers to read into again
    pixels: null,  // room for the largest rectangle copied
  },

  tw_web_init__deps: ['$TW', '$TWStore'],
  tw_web_init: function(logOn) {
    TW.logOn = !!logOn;
    TWStore.listen();
    Module['twVoiceBytes'] = function(path, bytes) {
      TW.voice[TW.urlOf(path)] = bytes;
    };
    ['touchend', 'mousedown', 'click', 'keydown'].forEach(function(type) {
      document.addEventListener(type, TW.unlock, true);
    });
    if (Module['twStarted']) Module['twStarted']();
  },

  tw_web_log_line: function(text) {
    console.log(UTF8ToString(text));
  },

  // A named moment on the page's performance timeline ("tarnwick first frame"), so load times
  // can be read the same way in any browser.
  tw_web_mark: function(name) {
    if (window.performance && performance.mark) performance.mark('tarnwick ' + UTF8ToString(name));
  },

  // The page's query string ("?log=1&seed=4") into buf; returns its length.
  tw_web_query: function(buf, cap) {
    return stringToUTF8(window.location.search || '', buf, cap);
  },

  // --- sound ---
  tw_web_play_music__deps: ['$TW'],
  tw_web_play_music: function(path, loop) {
    TW.stopMusicSource();
    TW.music = {url: TW.urlOf(UTF8ToString(path)), loop: !!loop, token: ++TW.musicToken};
    // Fetched after the pictures, and decoded then, ready for the first tap that unlocks sound.
    var want = TW.music;
    TW.afterPacks(function() {
      if (TW.music === want) TW.load(want.url).catch(function() {});
    });
    TW.startMusic();
  },

  tw_web_stop_music__deps: ['$TW'],
  tw_web_stop_music: function() {
    TW.music = null;
    TW.stopMusicSource();
  },

  tw_web_play_effect__deps: ['$TW'],
  tw_web_play_effect: function(path, loop, pitch, pan, gain) {
    var effect = {url: TW.urlOf(UTF8ToString(path)), loop: !!loop, pitch: pitch, pan: pan,
                  gain: gain, at: performance.now()};
    if (!TW.context()) return;
    if (!TW.unlocked) {
      // The tap that unlocks sound asked for its effect on touchstart, before the touchend that
      // lets it play: it is kept for a moment and played at the unlock.
      TW.pending.push(effect);
      if (TW.pending.length > 4) TW.pending.shift();
      if (!TW.isVoice(effect.url) || TW.voice[effect.url]) TW.load(effect.url).catch(function() {});
      return;
    }
    TW.playEffect(effect);
  },

  // A spoken clip: an effect that cuts off the one still speaking.
  tw_web_play_voice__deps: ['$TW'],
  tw_web_play_voice: function(path) {
    TW.stopVoiceSource();
    var effect = {url: TW.urlOf(UTF8ToString(path)), loop: false, pitch: 1, pan: 0, gain: 1,
                  at: performance.now(), voice: true, token: ++TW.voiceToken};
    if (!TW.context() || !TW.unlocked) return;
    TW.playEffect(effect);
  },

  tw_web_stop_voice__deps: ['$TW'],
  tw_web_stop_voice: function() {
    TW.voiceToken++;
    TW.stopVoiceSource();
  },

  tw_web_set_volume__deps: ['$TW'],
  tw_web_set_volume: function(music, v) {
    if (music) {
      TW.musicVolume = v;
      if (TW.musicGain) TW.musicGain.gain.value = v;
    } else {
      TW.effectsVolume = v;
      if (TW.effectsGain) TW.effectsGain.gain.value = v;
    }
  },

  // A short ramp, not a step: a gain jumping in the middle of a chime clicks.
  tw_web_set_duck__deps: ['$TW'],
  tw_web_set_duck: function(effects, music) {
    TW.duck = {effects: effects, music: music};
    if (!TW.ctx) return;
    var t = TW.ctx.currentTime;
    TW.effectsDuck.gain.setTargetAtTime(effects, t, 0.005);
    TW.musicDuck.gain.setTargetAtTime(music, t, 0.005);
  },

  // A hidden page goes quiet, as an app in the background does.
  tw_web_pause_audio__deps: ['$TW'],
  tw_web_pause_audio: function(paused) {
    TW.paused = !!paused;
    if (!TW.ctx || !TW.unlocked) return;
    if (paused) {
      TW.ctx.suspend().catch(function() {});
    } else {
      TW.ctx.resume().catch(function() {});
    }
  },

  // --- the store ---
  // Length in bytes of the stored text, or -1 when there is none (or storage is refused).
  tw_web_store_length__deps: ['$TWStore'],
  tw_web_store_length: function(key) {
    var k = UTF8ToString(key);
    try {
      var text = window.localStorage.getItem(k);
      TWStore.base[k] = text;
      return text === null ? -1 : lengthBytesUTF8(text);
    } catch (e) {
      return -1;
    }
  },

  tw_web_store_read__deps: ['$TWStore'],
  tw_web_store_read: function(key, buf, cap) {
    var k = UTF8ToString(key);
    try {
      var text = window.localStorage.getItem(k);
      TWStore.base[k] = text;
      return text === null ? -1 : stringToUTF8(text, buf, cap);
    } catch (e) {
      return -1;
    }
  },

  tw_web_store_write__deps: ['$TWStore'],
  tw_web_store_write: function(key, text) {
    return TWStore.write(UTF8ToString(key), UTF8ToString(text), false) ? 1 : 0;
  },

  // 1 once after another tab saved the store under this key (the page's `storage` event); the
  // game then reads it again. Held back while a save of this tab's own waits to be retried, so
  // the retry still knows which keys this tab changed.
  tw_web_store_changed__deps: ['$TWStore'],
  tw_web_store_changed: function(key) {
    var k = UTF8ToString(key);
    if (!TWStore.changed[k] || TWStore.pending) return 0;
    TWStore.changed[k] = false;
    return 1;
  },

  // Copies the stored text to "KEY.TAG-N" (the first free N; TAG "corrupt" for one that could
  // not be read whole); writes that name to buf. The original stays until the store writes
  // back what it could read.
  tw_web_store_keep_aside: function(key, tag, buf, cap) {
    var k = UTF8ToString(key);
    var t = UTF8ToString(tag);
    try {
      var ls = window.localStorage;
      var text = ls.getItem(k);
      if (text === null) return stringToUTF8('', buf, cap);
      var n = 1;
      while (ls.getItem(k + '.' + t + '-' + n) !== null) n++;
      var aside = k + '.' + t + '-' + n;
      ls.setItem(aside, text);
      return stringToUTF8(aside, buf, cap);
    } catch (e) {
      return stringToUTF8('', buf, cap);
    }
  },

  // Two tabs of the game share one localStorage value. A save puts onto what is stored now only
  // the keys this tab changed since it last read or wrote the value, so whichever tab saves last
  // keeps the other's finished levels. A save the browser refuses (private mode, storage off,
  // quota full) is retried quietly until it goes through; meanwhile the page says so to the
  // grown-ups on the main menu.
  $TWStore__deps: ['$TW'],
  $TWStore: {
    base: {},       // key -> the text this tab last read or wrote (null: nothing stored)
    changed: {},    // key -> another tab saved it since this tab last looked
    pending: null,  // {key, text}: the newest save that did not go through
    timer: 0,
    retryMs: 5000,
    listening: false,

    parse: function(text) {
      if (typeof text !== 'string') return null;
      try {
        var v = JSON.parse(text);
        return v !== null && typeof v === 'object' && !Array.isArray(v) ? v : null;
      } catch (e) {
        return null;
      }
    },

    // The stored object with this tab's changes (from `base` to `next`) put onto it, written
    // out as the engine writes it: sorted keys, two spaces, a closing newline. Only booleans
    // and numbers are kept from what is stored, as the engine reads it: any other value (say
    // lists nested too deeply for JSON.stringify) would otherwise be written back for ever.
    merge: function(stored, base, next) {
      // Objects without a prototype: a stored key named "__proto__" is a key like any other,
      // where on a plain object its assignment would set the prototype and lose the key.
      var out = Object.create(null);
      Object.keys(stored).forEach(function(k) {
        var v = stored[k];
        if (typeof v === 'boolean' || typeof v === 'number') out[k] = v;
      });
      Object.keys(next).forEach(function(k) {
        if (!Object.prototype.hasOwnProperty.call(base, k) || base[k] !== next[k]) out[k] = next[k];
      });
      Object.keys(base).forEach(function(k) {
        if (!Object.prototype.hasOwnProperty.call(next, k)) delete out[k];
      });
      var sorted = Object.create(null);
      Object.keys(out).sort().forEach(function(k) { sorted[k] = out[k]; });
      return JSON.stringify(sorted, null, 2) + '\n';
    },

    listen: function() {
      if (TWStore.listening) return;
      TWStore.listening = true;
      window.addEventListener('storage', function(e) {
        // A null key: the other tab cleared the whole storage.
        if (e.key === null) {
          Object.keys(TWStore.base).forEach(function(k) { TWStore.changed[k] = true; });
        } else if (Object.prototype.hasOwnProperty.call(TWStore.base, e.key)) {
          TWStore.changed[e.key] = true;
        }
      });
    },

    write: function(key, text, retrying) {
      TWStore.listen();
      var next = TWStore.parse(text);
      try {
        var ls = window.localStorage;
        var out = text;
        var stored = next ? TWStore.parse(ls.getItem(key)) : null;
        if (stored) out = TWStore.merge(stored, TWStore.parse(TWStore.base[key]) || {}, next);
        ls.setItem(key, out);
      } catch (e) {
        TWStore.pending = {key: key, text: text};
        if (!TWStore.timer) {
          TWStore.timer = setInterval(function() {
            var p = TWStore.pending;
            if (p) TWStore.write(p.key, p.text, true);
          }, TWStore.retryMs);
        }
        TWStore.say(false);
        return false;
      }
      TWStore.base[key] = text;
      if (TWStore.pending) {
        TWStore.pending = null;
        clearInterval(TWStore.timer);
        TWStore.timer = 0;
        if (retrying && TW.logOn) console.log('store saved after a retry');
      }
      TWStore.say(true);
      return true;
    },

    // Tells the page whether saves go through (it shows or hides its notice).
    saving: true,
    say: function(ok) {
      if (TWStore.saving === ok) return;
      TWStore.saving = ok;
      if (Module['twStoreSaving']) Module['twStoreSaving'](ok);
    },
  },

  // --- how frames reach the page ---
  // Returns 1 when frames are to be copied into a 2D canvas (the WebGL context then lives on a
  // hidden canvas, "#tw-gl"), 0 when WebGL draws on the game's canvas itself. `choice`: 0 lets
  // the browser decide, 1 WebGL, 2 the 2D canvas. A browser whose WebGL runs on a software
  // rasteriser composites the page in software too, and then reads a WebGL canvas back whole
  // for every frame; a 2D canvas takes only the rectangles that changed.
  tw_web_present_choose__deps: ['$TWPresent'],
  tw_web_present_choose: function(choice) {
    var gl = document.createElement('canvas');
    gl.id = 'tw-gl';
    gl.width = gl.height = 1;
    gl.hidden = true;
    // WebGL 2 where there is one: it reads pixels back into a buffer as soon as they are drawn,
    // beside the page, where WebGL 1 would wait for the drawing when the page asks for them
    // (the program itself only ever speaks WebGL 1, which WebGL 2 contains). The attributes
    // are the program's own (web_host.cpp): the context asked for here is the one it gets.
    var own = gl.getContext;
    var attrs = {alpha: false, depth: false, stencil: false, antialias: false,
                 premultipliedAlpha: false};
    var probe = choice === 1 ? null : own.call(gl, 'webgl2', attrs) || own.call(gl, 'webgl', attrs);
    var software = false;
    if (probe && choice === 0) {
      var info = probe.getExtension('WEBGL_debug_renderer_info');
      var name = String(probe.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : probe.RENDERER));
      software = /swiftshader|llvmpipe|softpipe|software|basic render/i.test(name);
    }
    var shown = Module['canvas'] || document.getElementById('canvas');
    var ctx = (choice === 2 || software) && probe && shown.getContext('2d', {alpha: false});
    if (!ctx) {
      var lose = probe && probe.getExtension('WEBGL_lose_context');
      if (lose) lose.loseContext();
      return 0;
    }
    TWPresent.gl = probe;
    TWPresent.gl2 = typeof WebGL2RenderingContext !== 'undefined' &&
        probe instanceof WebGL2RenderingContext;
    gl.getContext = function() { return probe; };
    document.body.appendChild(gl);
    TWPresent.ctx = ctx;
    return 1;
  },

  // With WebGL 2, starts reading a rectangle of the bound framebuffer into a buffer of its own;
  // tw_web_present_copy takes it at the next frame. 0 without WebGL 2.
  tw_web_present_read_later__deps: ['$TWPresent'],
  tw_web_present_read_later: function(x, y, w, h) {
    var gl = TWPresent.gl;
    if (!TWPresent.gl2 || gl.isContextLost()) return 0;
    var buffer = TWPresent.spare.pop() || gl.createBuffer();
    gl.bindBuffer(gl.PIXEL_PACK_BUFFER, buffer);
    gl.bufferData(gl.PIXEL_PACK_BUFFER, w * h * 4, gl.STREAM_READ);
    gl.readPixels(x, y, w, h, gl.RGBA, gl.UNSIGNED_BYTE, 0);
    gl.bindBuffer(gl.PIXEL_PACK_BUFFER, null);
    TWPresent.reads.push({b: buffer, f: gl.fenceSync(gl.SYNC_GPU_COMMANDS_COMPLETE, 0),
                          x: x, y: y, w: w, h: h});
    return 1;
  },

  // Puts what tw_web_present_read_later read onto the 2D canvas.
  tw_web_present_copy__deps: ['$TWPresent'],
  tw_web_present_copy: function() {
    var reads = TWPresent.reads, gl = TWPresent.gl;
    TWPresent.reads = [];
    if (gl.isContextLost()) return;
    reads.forEach(function(r) {
      var bytes = r.w * r.h * 4;
      if (!TWPresent.pixels || TWPresent.pixels.length < bytes) {
        TWPresent.pixels = new Uint8ClampedArray(bytes);
      }
      var data = new Uint8ClampedArray(TWPresent.pixels.buffer, 0, bytes);
      // A fence seen signalled lets the browser hand its copy over without asking the GPU.
      gl.clientWaitSync(r.f, 0, 0);
      gl.bindBuffer(gl.PIXEL_PACK_BUFFER, r.b);
      gl.getBufferSubData(gl.PIXEL_PACK_BUFFER, 0, data);
      gl.bindBuffer(gl.PIXEL_PACK_BUFFER, null);
      gl.deleteSync(r.f);
      TWPresent.spare.push(r.b);
      TWPresent.ctx.putImageData(new ImageData(data, r.w, r.h), r.x, r.y);
    });
  },

  // The context was lost: its buffers and what they held are gone.
  tw_web_present_drop__deps: ['$TWPresent'],
  tw_web_present_drop: function() {
    TWPresent.reads = [];
    TWPresent.spare = [];
  },

  // Copies w x h pixels (RGBA, top row first) from the program's memory onto the 2D canvas.
  tw_web_present_rect__deps: ['$TWPresent'],
  tw_web_present_rect: function(pixels, x, y, w, h) {
    var data = new Uint8ClampedArray(HEAPU8.buffer, pixels, w * h * 4);
    TWPresent.ctx.putImageData(new ImageData(data, w, h), x, y);
  },

  // What the 2D canvas shows, w x h from its top left, into the program's memory; 0 when the
  // canvas is not that size.
  tw_web_present_read__deps: ['$TWPresent'],
  tw_web_present_read: function(pixels, w, h) {
    var c = TWPresent.ctx.canvas;
    if (c.width !== w || c.height !== h) return 0;
    HEAPU8.set(TWPresent.ctx.getImageData(0, 0, w, h).data, pixels);
    return 1;
  },

  // ?presentcheck=1: the tally of frames compared with a full redraw, for the tests.
  tw_web_present_checked__deps: ['$TWPresent'],
  tw_web_present_checked: function(differs, x, y) {
    var c = window['twPresentCheck'] = window['twPresentCheck'] || {'frames': 0, 'differing': 0};
    c['frames']++;
    if (differs) {
      c['differing']++;
      if (!c['first']) c['first'] = [x, y];
    }
  },

  // --- the platform ---
  tw_web_open_url: function(url) {
    var u = UTF8ToString(url);
    if (!/^https?:\/\//i.test(u)) return 0;
    var w = window.open(u, '_blank', 'noopener');
    // With noopener the handle is always null; the tab opened unless a blocker said no, which
    // the page cannot tell, so the address counts as handed over.
    return w === undefined ? 0 : 1;
  },

  // The screen on show, by its class name, for what the page lays over it.
  tw_web_screen: function(name) {
    if (Module['twScreen']) Module['twScreen'](UTF8ToString(name));
  },

  tw_web_show_exit_prompt: function() {
    if (Module['twShowExitPrompt']) Module['twShowExitPrompt']();
  },

  // Whether the page has fetched the named set of asset files into the file system.
  tw_web_asset_set_ready: function(name) {
    var sets = Module['twAssetSets'] || {};
    return sets[UTF8ToString(name)] === true ? 1 : 0;
  },

  // Whether files the game is about to show are in yet (newline-separated names in the asset
  // folder); the page fetches what is missing first. A page without the answer has them all.
  tw_web_assets_ready: function(need, soon) {
    if (!Module['twAssetsReady']) return 1;
    return Module['twAssetsReady'](UTF8ToString(need), UTF8ToString(soon)) ? 1 : 0;
  },

  // A tap the game heard while it waits for pictures (CSS pixels of the canvas).
  tw_web_heard: function(x, y) {
    if (Module['twHeard']) Module['twHeard'](x, y);
  },

  // The focus ring's item, for screen readers (the page's live region).
  tw_web_focus_name: function(name) {
    if (Module['twFocusName']) Module['twFocusName'](UTF8ToString(name));
  },

  // Shows the page's loading bar for a set the game is waiting for (0: hides it).
  tw_web_waiting_for: function(name) {
    if (Module['twWaitingFor']) Module['twWaitingFor'](name ? UTF8ToString(name) : null);
  },
});
