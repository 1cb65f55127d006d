// The browser side of the web back end: the canvas and its scale, the mouse
// and touch, the focus, the text field behind the on-screen keyboard, the CSS
// cursor, Web Audio, the settings in localStorage and the page's words (live
// region, end). Linked with --js-library; the page (floxar.html) gives the
// canvas, the text field, the live region and the URL's options.
mergeInto(LibraryManager.library, {
  $FloxarWeb: {
    wake: null,       // ends the program's wait, while it sleeps
    canvas: null,
    context: null,
    text: null,       // the text field that stands in for an edit control
    view: {x: 0, y: 0, w: 640, h: 480},  // the part of the screen on show
    scale: 1,         // CSS pixels per game pixel
    cursors: {},      // cursor key -> {rgba, hotX, hotY, urls by scale}
    cursorKey: 0,
    audio: null,      // {context, node, rate, frames, samples, playing}
    started: false,   // a key, click or tap has let the page make sounds
    focused: false,   // what the program was last told of the page's focus
    windowFocused: true,
    wantsText: false,
    touch: null,      // the touch under way: {id, x, y, timer, right, dragging}
    unsaved: null,    // the timer that retries results the storage refused

    // The largest whole number of device pixels per game pixel that fits the
    // page; below one (a phone) the picture is scaled down to fit. The heading
    // shows only where it costs no step of scale.
    fit: function() {
      var c = FloxarWeb.canvas, v = FloxarWeb.view;
      var ratio = window.devicePixelRatio || 1;
      var width = document.documentElement.clientWidth, height = document.documentElement.clientHeight;
      var heading = document.getElementById('heading');
      var headingHeight = heading ? heading.offsetHeight || 26 : 0;
      var steps = function(h) { return Math.floor(Math.min(width * ratio / v.w, h * ratio / v.h)); };
      var k = steps(height);
      var css, left, top;
      if (k >= 1) {
        css = k / ratio;
        var showHeading = steps(height - headingHeight) === k;
        if (heading) heading.style.visibility = showHeading ? 'visible' : 'hidden';
        var above = showHeading ? headingHeight : 0;
        // On whole device pixels, so that each game pixel is k x k of them;
        // where it can be, on a place that CSS layout (in 1/64 pixels) holds exactly.
        var snap = function(device) {
          for (var n = Math.floor(device); n > Math.floor(device) - 16 && n >= 0; --n)
            if (Math.abs(n / ratio * 64 - Math.round(n / ratio * 64)) < 1e-6) return n / ratio;
          return Math.max(0, Math.floor(device)) / ratio;
        };
        left = snap((width * ratio - v.w * k) / 2);
        top = Math.max(above, snap(((height - above) * ratio - v.h * k) / 2 + above * ratio));
        c.style.imageRendering = 'pixelated';
      } else {
        css = Math.min(width / v.w, height / v.h);
        if (heading) heading.style.visibility = 'hidden';
        left = (width - v.w * css) / 2;
        top = (height - v.h * css) / 2;
        c.style.imageRendering = 'auto';
      }
      FloxarWeb.scale = css;
      c.style.left = left + 'px';
      c.style.top = top + 'px';
      c.style.width = v.w * css + 'px';
      c.style.height = v.h * css + 'px';
      FloxarWeb.showCursor();
    },

    // A pointer's place on the screen, clamped onto the edge of what shows.
    point: function(e) {
      var r = FloxarWeb.canvas.getBoundingClientRect(), v = FloxarWeb.view;
      var x = Math.floor((e.clientX - r.left) * v.w / r.width);
      var y = Math.floor((e.clientY - r.top) * v.h / r.height);
      return [v.x + Math.min(v.w - 1, Math.max(0, x)), v.y + Math.min(v.h - 1, Math.max(0, y))];
    },

    showCursor: function() {
      var c = FloxarWeb.cursors[FloxarWeb.cursorKey];
      if (!c) { FloxarWeb.canvas.style.cursor = 'none'; return; }
      var s = Math.max(1, Math.round(FloxarWeb.scale));
      if (!c.urls[s]) {
        var side = 32 * s;
        var picture = document.createElement('canvas');
        picture.width = picture.height = side;
        var g = picture.getContext('2d');
        g.imageSmoothingEnabled = false;
        var small = document.createElement('canvas');
        small.width = small.height = 32;
        small.getContext('2d').putImageData(new ImageData(c.rgba, 32, 32), 0, 0);
        g.drawImage(small, 0, 0, side, side);
        c.urls[s] = 'url(' + picture.toDataURL() + ') ' + c.hotX * s + ' ' + c.hotY * s + ', default';
      }
      FloxarWeb.canvas.style.cursor = c.urls[s];
    },

    // Browsers let a page make sounds only after the player did something.
    startAudio: function() {
      // Only a tune waiting to be heard wakes the context: a silent one stays suspended.
      FloxarWeb.started = true;
      var a = FloxarWeb.audio;
      if (a && a.playing && a.context.state !== 'running') a.context.resume();
    },

    // The game has the focus while the page's focus is on its canvas or its
    // text field, the tab shows and the browser window is the active one: as
    // on the desktop, it stands still otherwise.
    checkFocus: function() {
      var active = document.activeElement;
      var now = FloxarWeb.windowFocused && !document.hidden && (active === FloxarWeb.canvas || active === FloxarWeb.text);
      if (now === FloxarWeb.focused) return;
      FloxarWeb.focused = now;
      _floxar_web_focus(now ? 1 : 0);
    },

    // Focus without the page scrolling under the finger or the pointer.
    focusGame: function() {
      var target = FloxarWeb.wantsText && FloxarWeb.touchSeen ? FloxarWeb.text : FloxarWeb.canvas;
      if (document.activeElement !== target) target.focus({preventScroll: true});
    },

    // Touch: a tap is a click, a press held still for half a second the right
    // button, a finger moved a drag of the left button.
    touchStart: function(e) {
      e.preventDefault();  // no mouse events after it, no scroll, no zoom
      FloxarWeb.touchSeen = true;
      FloxarWeb.startAudio();
      FloxarWeb.focusGame();
      if (FloxarWeb.touch) return;
      var t = {id: e.pointerId, clientX: e.clientX, clientY: e.clientY, right: false, dragging: false};
      t.timer = setTimeout(function() {
        t.timer = null;
        if (t.dragging) return;
        t.right = true;
        FloxarWeb.send(0, t, 0);
        FloxarWeb.send(1, t, 2);
      }, 500);
      FloxarWeb.touch = t;
      FloxarWeb.canvas.setPointerCapture(e.pointerId);
    },
    touchMove: function(e) {
      var t = FloxarWeb.touch;
      if (!t || e.pointerId !== t.id) return;
      e.preventDefault();
      if (!t.dragging && !t.right && Math.hypot(e.clientX - t.clientX, e.clientY - t.clientY) > 10) {
        t.dragging = true;
        clearTimeout(t.timer);
        FloxarWeb.send(0, t, 0);
        FloxarWeb.send(1, t, 0);
      }
      if (t.dragging || t.right) FloxarWeb.send(0, e, 0);
    },
    touchEnd: function(e) {
      var t = FloxarWeb.touch;
      if (!t || e.pointerId !== t.id) return;
      e.preventDefault();
      FloxarWeb.touch = null;
      if (t.timer) clearTimeout(t.timer);
      if (e.type === 'pointercancel' && !t.dragging && !t.right) return;
      if (!t.dragging && !t.right) {
        FloxarWeb.send(0, t, 0);
        FloxarWeb.send(1, t, 0);
      }
      FloxarWeb.send(2, t.dragging || t.right ? e : t, t.right ? 2 : 0);
      // An on-screen keyboard comes up only from a player's own gesture.
      FloxarWeb.focusGame();
    },

    send: function(kind, e, button) {
      var p = FloxarWeb.point(e);
      _floxar_web_mouse(kind, p[0], p[1], button);
    },

    // What an on-screen keyboard (or any other) types into the text field
    // goes to the edit control; the field itself stays empty.
    textInput: function(e) {
      if (e.isComposing) return;
      var field = FloxarWeb.text, typed = field.value;
      field.value = '';
      if (e.inputType === 'deleteContentBackward') _floxar_web_key(8);  // VK_BACK
      for (var i = 0; i < typed.length; ++i) _floxar_web_char(typed.charCodeAt(i));
    },

    init: function() {
      var c = document.getElementById('canvas');
      FloxarWeb.canvas = c;
      FloxarWeb.context = c.getContext('2d');
      FloxarWeb.text = document.getElementById('text');
      c.width = FloxarWeb.view.w;
      c.height = FloxarWeb.view.h;
      c.addEventListener('mousemove', function(e) { FloxarWeb.send(0, e, 0); });
      c.addEventListener('mousedown', function(e) {
        if (e.button !== 0 && e.button !== 2) return;
        FloxarWeb.startAudio();
        FloxarWeb.focusGame();
        FloxarWeb.send(e.button === 0 && e.detail >= 2 && e.detail % 2 === 0 ? 3 : 1, e, e.button);
        e.preventDefault();
      });
      // A button let go outside the canvas still ends what it began (capture).
      window.addEventListener('mouseup', function(e) {
        if (e.button === 0 || e.button === 2) FloxarWeb.send(2, e, e.button);
      });
      c.addEventListener('contextmenu', function(e) { e.preventDefault(); });
      c.addEventListener('pointerdown', function(e) { if (e.pointerType === 'touch') FloxarWeb.touchStart(e); });
      c.addEventListener('pointermove', function(e) { if (e.pointerType === 'touch') FloxarWeb.touchMove(e); });
      c.addEventListener('pointerup', function(e) { if (e.pointerType === 'touch') FloxarWeb.touchEnd(e); });
      c.addEventListener('pointercancel', function(e) { if (e.pointerType === 'touch') FloxarWeb.touchEnd(e); });
      var text = FloxarWeb.text;
      text.addEventListener('input', FloxarWeb.textInput);
      text.addEventListener('compositionend', FloxarWeb.textInput);
      window.addEventListener('keydown', FloxarWeb.startAudio, true);
      window.addEventListener('focus', function() { FloxarWeb.windowFocused = true; FloxarWeb.checkFocus(); });
      window.addEventListener('blur', function() { FloxarWeb.windowFocused = false; FloxarWeb.checkFocus(); });
      document.addEventListener('focusin', FloxarWeb.checkFocus);
      document.addEventListener('focusout', function() { setTimeout(FloxarWeb.checkFocus, 0); });
      document.addEventListener('visibilitychange', FloxarWeb.checkFocus);
      window.addEventListener('resize', FloxarWeb.fit);
      // A change of devicePixelRatio (zoom, another monitor) refits too.
      var watchRatio = function() {
        matchMedia('(resolution: ' + window.devicePixelRatio + 'dppx)').addEventListener('change', function() {
          FloxarWeb.fit();
          watchRatio();
        }, {once: true});
      };
      watchRatio();
      c.hidden = false;
      FloxarWeb.fit();
      FloxarWeb.focused = true;  // as the program starts: the page's focus goes to it now
      c.focus({preventScroll: true});
      FloxarWeb.checkFocus();
      // What a test looks at: the cursor on show and the part of the screen shown.
      Module['floxarCursor'] = function() {
        var c = FloxarWeb.cursors[FloxarWeb.cursorKey];
        return c ? {rgba: Array.from(c.rgba), hotX: c.hotX, hotY: c.hotY} : null;
      };
      Module['floxarView'] = function() { return FloxarWeb.view; };
    },
  },

  floxar_wait__deps: ['$FloxarWeb'],
  floxar_wait: function(timeoutMs) {
    return Asyncify.handleSleep(function(wakeUp) {
      var timer = null, done = false;
      var finish = function(woken) {
        if (done) return;
        done = true;
        if (timer !== null) clearTimeout(timer);
        FloxarWeb.wake = null;
        wakeUp(woken);
      };
      // Woken from inside an event handler that is itself in the program:
      // the program goes on once that handler has returned.
      FloxarWeb.wake = function() { Promise.resolve().then(function() { finish(1); }); };
      if (timeoutMs >= 0) timer = setTimeout(function() { finish(0); }, timeoutMs);
    });
  },

  floxar_wake__deps: ['$FloxarWeb'],
  floxar_wake: function() {
    if (FloxarWeb.wake) FloxarWeb.wake();
  },

  // The part of the screen on show changed (the windows' bounding box): the
  // canvas takes its size and the page refits it. The first one starts the page.
  floxar_view__deps: ['$FloxarWeb'],
  floxar_view: function(x, y, w, h) {
    FloxarWeb.view = {x: x, y: y, w: w, h: h};
    if (!FloxarWeb.canvas) {
      FloxarWeb.init();
      return;
    }
    FloxarWeb.canvas.width = w;
    FloxarWeb.canvas.height = h;
    FloxarWeb.fit();
  },

  // Pixels of the view (w x h of it from x, y) changed.
  floxar_show__deps: ['$FloxarWeb'],
  floxar_show: function(rgba, x, y, w, h) {
    if (!FloxarWeb.canvas) return;
    var v = FloxarWeb.view;
    var image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, v.w * v.h * 4), v.w, v.h);
    FloxarWeb.context.putImageData(image, 0, 0, x, y, w, h);
    if (!FloxarWeb.pictured) {
      FloxarWeb.pictured = true;
      performance.mark('floxar-first-picture');
    }
  },

  floxar_cursor__deps: ['$FloxarWeb'],
  floxar_cursor: function(rgba, hotX, hotY, key) {
    if (rgba && !FloxarWeb.cursors[key])
      FloxarWeb.cursors[key] = {rgba: new Uint8ClampedArray(HEAPU8.slice(rgba, rgba + 32 * 32 * 4)), hotX: hotX, hotY: hotY, urls: {}};
    FloxarWeb.cursorKey = rgba ? key : 0;
    if (FloxarWeb.canvas) FloxarWeb.showCursor();
  },

  // An edit control has the focus (1) or none has (0): the text field takes
  // the page's focus where the player touched the game, so that the
  // on-screen keyboard comes up.
  floxar_hints__deps: ['$FloxarWeb'],
  floxar_hints: function(wantsText) {
    FloxarWeb.wantsText = !!wantsText;
    if (!FloxarWeb.canvas) return;
    var active = document.activeElement;
    if (wantsText && FloxarWeb.touchSeen && active === FloxarWeb.canvas) FloxarWeb.text.focus({preventScroll: true});
    if (!wantsText && active === FloxarWeb.text) FloxarWeb.canvas.focus({preventScroll: true});
  },

  floxar_announce: function(text) {
    var region = document.getElementById('news');
    if (region) region.textContent = UTF8ToString(text);
  },

  // The program has ended: the page says so and offers to start again.
  floxar_end__deps: ['$FloxarWeb'],
  floxar_end: function(status) {
    if (FloxarWeb.canvas) FloxarWeb.canvas.hidden = true;
    if (FloxarWeb.audio) FloxarWeb.audio.context.close();
    if (window.floxarEnded) window.floxarEnded(status);
  },

  // One context for the run, suspended whenever nothing plays: an idle page
  // keeps no audio thread busy. The samples are pulled by an AudioWorklet
  // through a small ring the program fills between its turns.
  floxar_audio_open__deps: ['$FloxarWeb'],
  floxar_audio_open: function(sampleRate) {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    var a = FloxarWeb.audio;
    if (!a || a.rate !== sampleRate) {
      if (a) a.context.close();
      var context;
      // Tunes and single notes, none cut into by the next: the larger
      // buffers of 'playback' cost the browser less than the default.
      try { context = new Context({sampleRate: sampleRate, latencyHint: 'playback'}); } catch (e) { return 0; }
      if (!context.audioWorklet) return 0;
      var frames = 2048;  // as the desktop's audio buffer
      a = FloxarWeb.audio = {context: context, rate: sampleRate, node: null, ready: null, playing: false, frames: frames,
                             samples: _malloc(frames * 2), timer: null};
      // The worklet's processor: it plays the blocks it is sent, silence
      // between them, and asks for the next block while one is left.
      var processor = "registerProcessor('floxar', class extends AudioWorkletProcessor {" +
        "constructor() { super(); this.blocks = []; this.at = 0; this.port.onmessage = (e) => this.blocks.push(e.data); }" +
        "process(inputs, outputs) { var out = outputs[0][0]; for (var i = 0; i < out.length;) {" +
        "  var b = this.blocks[0]; if (!b) { out.fill(0, i); break; }" +
        "  var n = Math.min(out.length - i, b.length - this.at); out.set(b.subarray(this.at, this.at + n), i); i += n; this.at += n;" +
        "  if (this.at === b.length) { this.blocks.shift(); this.at = 0; this.port.postMessage(this.blocks.length); } }" +
        "  return true; } });";
      var url = URL.createObjectURL(new Blob([processor], {type: 'text/javascript'}));
      a.ready = context.audioWorklet.addModule(url).then(function() {
        a.node = new AudioWorkletNode(context, 'floxar', {numberOfInputs: 0, outputChannelCount: [1]});
        a.node.port.onmessage = function(e) {
          if (e.data < 2) a.pull();
          // The last block has played: the context stops once the browser's
          // own buffer has played out too.
          if (e.data === 0 && !a.playing) a.timer = setTimeout(function() { if (!a.playing) a.context.suspend(); }, 50);
        };
        a.node.connect(context.destination);
      });
      // Renders the next block and sends it, until the sound's end.
      a.pull = function() {
        if (!a.playing || !a.node) return;
        var more = _floxar_web_render(a.samples, a.frames);
        var block = new Float32Array(a.frames), from = a.samples >> 1;
        for (var i = 0; i < a.frames; ++i) block[i] = HEAP16[from + i] / 32768;
        a.node.port.postMessage(block, [block.buffer]);
        if (!more) a.playing = false;
      };
      context.suspend();
    }
    return 1;
  },

  floxar_audio_resume__deps: ['$FloxarWeb'],
  floxar_audio_resume: function() {
    var a = FloxarWeb.audio;
    if (!a || a.playing) return;
    a.playing = true;
    if (a.timer) clearTimeout(a.timer);
    a.ready.then(function() {
      a.pull();
      a.pull();
      if (FloxarWeb.started) a.context.resume();
    });
  },

  floxar_audio_close__deps: ['$FloxarWeb'],
  floxar_audio_close: function() {
    var a = FloxarWeb.audio;
    if (!a) return;
    a.playing = false;
    a.context.suspend();
  },

  // The settings file lives in localStorage; in the program it is an
  // ordinary file in `dir`. Each time the program replaces it (always by a
  // rename, see profile_storage) the new text goes to the storage first: a
  // storage that refuses it (full, or blocked) fails the rename as a full
  // disk would, the file keeps its old text and the program its results,
  // which are tried again every few seconds until the storage takes them.
  // Another tab's change comes back into the file at once, so that the
  // program's own read-change-write keeps both. `dir` and `name` are read
  // again for each such change: they must last as long as the program.
  floxar_storage_open__deps: ['$FloxarWeb', '$FS', '$ERRNO_CODES', 'malloc', 'free'],
  floxar_storage_open: function(dirPointer, namePointer) {
    var dir = UTF8ToString(dirPointer), name = UTF8ToString(namePointer);
    var path = dir + '/' + name, key = 'floxar:' + name;
    var storage = null;
    var open = function() {
      try { storage = storage || window.localStorage; } catch (e) { storage = null; }
      return storage;
    };
    var listen = function() {
      window.addEventListener('storage', function(e) {
        if (e.key === key && e.storageArea === storage) load(e.newValue);
      });
    };
    FS.mkdirTree(dir);
    var load = function(text) {
      // Stored a byte a character; the program makes the file of the text's
      // UTF-16 code units (kernel::FileOfStoredText), which also takes text
      // the program did not store, a hand edit in the browser's tools.
      if (text === null) {
        try { FS.unlink(path); } catch (e) {}
        return;
      }
      var units = _malloc(text.length * 2 + 2);
      for (var i = 0; i < text.length; ++i) HEAPU16[(units >> 1) + i] = text.charCodeAt(i);
      var written = _floxar_storage_load(dirPointer, namePointer, units, text.length);
      _free(units);
      if (!written) throw new FS.ErrnoError(ERRNO_CODES.EIO);
    };
    var retry = function() {
      FloxarWeb.unsaved = null;
      if (_floxar_web_save()) FloxarWeb.unsaved = setTimeout(retry, 3000);
    };
    var rename = FS.rename;
    FS.rename = function(from, to) {
      if (to === path) {
        var bytes = FS.readFile(from), text = '';
        for (var i = 0; i < bytes.length; ++i) text += String.fromCharCode(bytes[i]);
        var refused = null, had = storage;
        try {
          if (!open()) throw new Error('the browser keeps no storage for this page');
          // Storage that opens only now may hold another visit's table: it
          // comes into the file first, and the next try merges with it.
          if (!had) {
            load(storage.getItem(key));
            listen();
            throw new Error('the storage opened only now');
          }
          storage.setItem(key, text);
        } catch (e) {
          refused = e;
        }
        if (refused) {
          err('floxar: the browser does not store the settings: ' + refused);
          if (!FloxarWeb.unsaved) FloxarWeb.unsaved = setTimeout(retry, 3000);
          throw new FS.ErrnoError(refused.name === 'QuotaExceededError' ? ERRNO_CODES.ENOSPC : ERRNO_CODES.EACCES);
        }
      }
      rename(from, to);
    };
    if (!open()) return 0;
    load(storage.getItem(key));
    listen();
    return 1;
  },
});
