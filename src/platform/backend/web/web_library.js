// The browser side of the web back end: the canvas, the mouse, the CSS
// cursor, Web Audio and the settings in localStorage. Linked with
// --js-library; the page (floxar.html) gives the canvas and the URL's options.
mergeInto(LibraryManager.library, {
  $FloxarWeb: {
    wake: null,       // ends the program's wait, while it sleeps
    canvas: null,
    context: null,
    scale: 1,
    cursors: {},      // cursor key -> {rgba, hotX, hotY, urls by scale}
    cursorKey: 0,
    audio: null,      // {context, node, rate, buffer}
    started: false,   // a key or click has let the page make sounds

    // The largest whole factor that fits the page: crisp pixels, never blurred.
    fit: function() {
      var c = FloxarWeb.canvas;
      var room = c.parentElement.getBoundingClientRect();
      var scale = Math.max(1, Math.floor(Math.min(room.width / 640, (window.innerHeight - room.top) / 480)));
      FloxarWeb.scale = scale;
      c.style.width = 640 * scale + 'px';
      c.style.height = 480 * scale + 'px';
      FloxarWeb.showCursor();
    },

    // A pointer's place on the 640 x 480 screen, clamped onto its edge.
    point: function(e) {
      var r = FloxarWeb.canvas.getBoundingClientRect();
      var x = Math.floor((e.clientX - r.left) * 640 / r.width);
      var y = Math.floor((e.clientY - r.top) * 480 / r.height);
      return [Math.min(639, Math.max(0, x)), Math.min(479, Math.max(0, y))];
    },

    showCursor: function() {
      var c = FloxarWeb.cursors[FloxarWeb.cursorKey];
      if (!c) { FloxarWeb.canvas.style.cursor = 'none'; return; }
      var s = FloxarWeb.scale;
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

    init: function() {
      var c = document.getElementById('canvas');
      FloxarWeb.canvas = c;
      FloxarWeb.context = c.getContext('2d');
      c.width = 640;
      c.height = 480;
      var send = function(kind, e) {
        var p = FloxarWeb.point(e);
        _floxar_web_mouse(kind, p[0], p[1], e.button);
      };
      c.addEventListener('mousemove', function(e) { send(0, e); });
      c.addEventListener('mousedown', function(e) {
        if (e.button !== 0 && e.button !== 2) return;
        FloxarWeb.startAudio();
        c.focus();
        send(e.button === 0 && e.detail >= 2 && e.detail % 2 === 0 ? 3 : 1, e);
        e.preventDefault();
      });
      // A button let go outside the canvas still ends what it began (capture).
      window.addEventListener('mouseup', function(e) {
        if (e.button === 0 || e.button === 2) send(2, e);
      });
      c.addEventListener('contextmenu', function(e) { e.preventDefault(); });
      window.addEventListener('keydown', FloxarWeb.startAudio, true);
      window.addEventListener('resize', FloxarWeb.fit);
      FloxarWeb.fit();
      // The cursor on show, for a test that sees the screen as the player does.
      Module['floxarCursor'] = function() {
        var c = FloxarWeb.cursors[FloxarWeb.cursorKey];
        return c ? {rgba: Array.from(c.rgba), hotX: c.hotX, hotY: c.hotY} : null;
      };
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

  floxar_show__deps: ['$FloxarWeb'],
  floxar_show: function(rgba, x, y, w, h) {
    if (!FloxarWeb.canvas) FloxarWeb.init();
    var image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, 640 * 480 * 4), 640, 480);
    FloxarWeb.context.putImageData(image, 0, 0, x, y, w, h);
  },

  floxar_cursor__deps: ['$FloxarWeb'],
  floxar_cursor: function(rgba, hotX, hotY, key) {
    if (!FloxarWeb.canvas) FloxarWeb.init();
    if (rgba && !FloxarWeb.cursors[key])
      FloxarWeb.cursors[key] = {rgba: new Uint8ClampedArray(HEAPU8.slice(rgba, rgba + 32 * 32 * 4)), hotX: hotX, hotY: hotY, urls: {}};
    FloxarWeb.cursorKey = rgba ? key : 0;
    FloxarWeb.showCursor();
  },

  // One context for the run, suspended whenever nothing plays: an idle page
  // keeps no audio thread busy.
  floxar_audio_open__deps: ['$FloxarWeb'],
  floxar_audio_open: function(sampleRate) {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    var a = FloxarWeb.audio;
    if (!a || a.rate !== sampleRate) {
      if (a) a.context.close();
      var context;
      try { context = new Context({sampleRate: sampleRate}); } catch (e) { return 0; }
      var frames = 2048;
      a = FloxarWeb.audio = {context: context, rate: sampleRate, node: null, playing: false, frames: frames,
                             samples: _malloc(frames * 2)};
      context.suspend();
    }
    return 1;
  },

  floxar_audio_resume__deps: ['$FloxarWeb'],
  floxar_audio_resume: function() {
    var a = FloxarWeb.audio;
    if (!a || a.playing) return;
    a.playing = true;
    if (!a.node) {
      a.node = a.context.createScriptProcessor(a.frames, 0, 1);
      a.node.onaudioprocess = function(e) {
        var out = e.outputBuffer.getChannelData(0);
        var more = a.playing && _floxar_web_render(a.samples, a.frames);
        var from = a.samples >> 1;
        for (var i = 0; i < a.frames; ++i) out[i] = a.playing ? HEAP16[from + i] / 32768 : 0;
        if (!more && a.playing) {
          a.playing = false;
          // The last samples still play out before the context stops.
          setTimeout(function() { if (!a.playing) a.context.suspend(); }, 1000 * a.frames / a.rate + 50);
        }
      };
      a.node.connect(a.context.destination);
    }
    if (FloxarWeb.started) a.context.resume();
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
  // rename, see profile_storage) the new text goes to the storage, and
  // another tab's change comes back into the file at once, so that the
  // program's own read-change-write keeps both.
  floxar_storage_open__deps: ['$FloxarWeb', '$FS'],
  floxar_storage_open: function(dirPointer, namePointer) {
    var dir = UTF8ToString(dirPointer), name = UTF8ToString(namePointer);
    var path = dir + '/' + name, key = 'floxar:' + name;
    var storage;
    try { storage = window.localStorage; } catch (e) { storage = null; }
    FS.mkdirTree(dir);
    var load = function(text) {
      // Stored a byte a character: the file's bytes come back as they were.
      // Text holding a character above U+00FF was not stored so (a hand edit
      // in the browser's tools): it is taken as characters and its file is
      // their UTF-8, as the program writes names, never cut to a byte each.
      if (text === null) {
        try { FS.unlink(path); } catch (e) {}
      } else if (/[^\u0000-\u00ff]/.test(text)) {
        FS.writeFile(path, new TextEncoder().encode(text));
      } else {
        var bytes = new Uint8Array(text.length);
        for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
        FS.writeFile(path, bytes);
      }
    };
    if (!storage) return 0;
    load(storage.getItem(key));
    var rename = FS.rename;
    FS.rename = function(from, to) {
      rename(from, to);
      if (to === path) {
        var bytes = FS.readFile(path), text = '';
        for (var i = 0; i < bytes.length; ++i) text += String.fromCharCode(bytes[i]);
        try { storage.setItem(key, text); } catch (e) { err('floxar: cannot keep the settings: ' + e); }
      }
    };
    window.addEventListener('storage', function(e) {
      if (e.key === key && e.storageArea === storage) load(e.newValue);
    });
    return 1;
  },
});
