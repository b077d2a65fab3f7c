// The page around the program: the canvas, the keyboard, the sound, the
// start overlay, the key strip, the buttons and the script interface
// (window.quillmere). The program (src/platform/web/) calls the functions of
// Module.qmPage; it runs only between them, so nothing here waits for it.
'use strict';
(function () {
  const canvas = document.getElementById('screen');
  const picture = document.getElementById('picture');
  const overlay = document.getElementById('overlay');
  const ended = document.getElementById('ended');
  const strip = document.getElementById('keystrip');
  // Desynchronized: the canvas reaches the screen without waiting for the
  // page's compositing, which costs the processor much less.
  const draw2d = canvas.getContext('2d', { alpha: false, desynchronized: true });

  const keys = [];        // key events not yet taken by the program
  let wakeUp = null;      // ends the program's current sleep
  let frameWanted = false;
  let frameSeen = true;   // an animation frame has begun since the last drawing
  let frameAsked = false; // an animation frame has been requested
  let lastDraw = -1e9;    // when the last drawing was put, in performance.now()
  let sizeChanged = true;
  let started = false;    // the overlay has been dismissed
  let audio = null;
  let audioEnd = 0;       // where the queued notes end, in the audio clock
  let screen = 0;         // where the 640 x 200 RGBA screen is in the program's memory

  let markReady;
  const ready = new Promise((resolve) => { markReady = resolve; });
  let markExited;
  const exited = new Promise((resolve) => { markExited = resolve; });

  function wake() {
    if (wakeUp) wakeUp();
  }

  // --- the picture --------------------------------------------------------------

  // The largest 4:3 picture in the space left by the key strip, in device
  // pixels, so that the program's own sharp scaling is what one sees.
  function layout() {
    const ratio = window.devicePixelRatio || 1;
    const box = picture.getBoundingClientRect();
    let w = Math.floor(box.width * ratio);
    let h = Math.floor(box.height * ratio);
    if (w * 3 > h * 4) w = Math.round((h * 4) / 3);
    else h = Math.round((w * 3) / 4);
    w = Math.max(1, w);
    h = Math.max(1, h);
    canvas.style.width = w / ratio + 'px';
    canvas.style.height = h / ratio + 'px';
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
      sizeChanged = true;
      wake();
    }
  }
  window.addEventListener('resize', layout);
  layout();

  // A drawing long enough after the last one surely falls in a later display
  // refresh; only a drawing that follows closely asks for an animation frame
  // to wait for. An animation frame requested after every drawing costs the
  // browser a frame of its own, which slow changes (the title's credits, a
  // swinging pendulum) do not need.
  const kRefreshMs = 20;
  function frameReady() {
    if (frameSeen || performance.now() - lastDraw >= kRefreshMs) return true;
    if (!frameAsked) {
      frameAsked = true;
      requestAnimationFrame(() => {
        frameAsked = false;
        frameSeen = true;
        if (frameWanted) wake();
      });
    }
    return false;
  }

  // --- keys -----------------------------------------------------------------------

  const modifierNames = new Set(['Shift', 'Control', 'Alt', 'Meta', 'AltGraph', 'CapsLock',
                                 'NumLock', 'ScrollLock', 'Fn', 'OS', 'Unidentified',
                                 'Dead', 'Process']);
  const ctrlKeys = new Set(['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Home', 'End',
                            'PageUp', 'PageDown', 'Insert', 'Delete']);

  function modifierBits(e) {
    return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0);
  }

  // Keys the browser or the system keep: F11 (full screen), shortcuts with
  // Ctrl, Alt or the system key. F1 to F10 with any modifier, Ctrl with the
  // editing keys, and the classroom controls (Pause, Scroll Lock, F12 with
  // or without Shift or Ctrl, Shift+F11, Ctrl+F11) are the program's.
  function browserKey(e) {
    if (modifierNames.has(e.key)) return true;
    if (e.metaKey) return true;
    if (e.key === 'Pause' || e.key === 'ScrollLock') return false;
    if (/^F([1-9]|10|12)$/.test(e.key)) return false;
    if (e.key === 'F11') return !(e.shiftKey || e.ctrlKey) || e.altKey;
    if (/^F(1[3-9]|2[0-4])$/.test(e.key)) return true;
    if (e.ctrlKey && !e.altKey && ctrlKeys.has(e.key)) return false;
    return e.ctrlKey || e.altKey;
  }

  function push(name, mods, repeat) {
    keys.push({ name: name, mods: mods, repeat: repeat });
    wake();
  }

  function start() {
    if (started) return;
    started = true;
    overlay.hidden = true;
    openAudio();
  }

  document.addEventListener('keydown', (e) => {
    if (e.key === 'Enter' && e.altKey && !e.ctrlKey && !e.metaKey) {
      e.preventDefault();
      if (!e.repeat) toggleFullScreen();
      return;
    }
    if (browserKey(e)) return;
    e.preventDefault();
    // The first key only starts the page: browsers allow sound after one.
    if (!started) {
      if (!e.repeat) start();
      return;
    }
    if (!ended.hidden) return;
    push(e.key, modifierBits(e), e.repeat);
  });
  overlay.addEventListener('pointerdown', (e) => {
    e.preventDefault();
    start();
  });

  // The on-screen keys, for tablets: the same keys as the keyboard's.
  const touch = navigator.maxTouchPoints > 0 || window.matchMedia('(pointer: coarse)').matches;
  if (touch || new URLSearchParams(location.search).has('keystrip')) {
    strip.hidden = false;
    layout();
  }
  strip.addEventListener('pointerdown', (e) => {
    const button = e.target.closest('button[data-key]');
    if (!button) return;
    e.preventDefault();
    if (!started) {
      start();
      return;
    }
    if (ended.hidden) push(button.dataset.key, 0, false);
  });

  // --- buttons ------------------------------------------------------------------------

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else document.documentElement.requestFullscreen().catch(() => {});
  }
  document.getElementById('fullscreen').addEventListener('click', toggleFullScreen);
  // The classroom controls' buttons send their keys.
  for (const b of document.querySelectorAll('#tools button[data-key]')) {
    b.addEventListener('click', () => {
      if (!started) start();
      if (ended.hidden) push(b.dataset.key, Number(b.dataset.mods || 0), false);
    });
  }
  // The teacher's guide beside the page, in the page's language.
  const guide = document.getElementById('guide');
  if (new URLSearchParams(location.search).get('lang') === 'en') {
    guide.href = 'guide/en.html';
    guide.textContent = 'guide';
  }
  guide.tabIndex = -1;
  guide.addEventListener('mousedown', (e) => e.preventDefault());
  for (const b of document.querySelectorAll('button')) {
    b.tabIndex = -1;  // the page keeps the keyboard
    b.addEventListener('mousedown', (e) => e.preventDefault());
  }

  // --- sound ------------------------------------------------------------------------

  function openAudio() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context || audio) return;
    try {
      audio = new Context();
      volume = audio.createGain();
      volume.connect(audio.destination);
      applySoundState();
    } catch (e) {
      audio = null;
    }
  }

  let volume = null;     // every note goes through it: the mute
  let soundFrozen = false;
  let soundMuted = false;

  function square(freq, startAt, seconds) {
    if (!audio || !(freq > 0) || freq >= audio.sampleRate / 2 || !(seconds > 0)) return;
    const osc = audio.createOscillator();
    const gain = audio.createGain();
    osc.type = 'square';
    osc.frequency.value = freq;
    gain.gain.value = 0.12;
    osc.connect(gain).connect(volume);
    osc.start(startAt);
    osc.stop(startAt + seconds);
  }

  // A freeze holds the notes where they are; the mute silences them. A
  // running audio context costs processor time even in silence, so it rests
  // from a second after the last note until the next.
  // (The audio clock stands still while the context rests or is frozen.)
  let restTimer = 0;
  let bellEnd = 0;
  function applySoundState() {
    if (!audio) return;
    volume.gain.value = soundMuted ? 0 : 1;
    clearTimeout(restTimer);
    const left = (Math.max(audioEnd, bellEnd) - audio.currentTime) * 1000;
    if (soundFrozen || left < -900) {
      audio.suspend().catch(() => {});
      return;
    }
    audio.resume().catch(() => {});
    restTimer = setTimeout(applySoundState, Math.max(0, left) + 1000);
  }

  // --- the program's calls ----------------------------------------------------------

  const Module = {
    print: () => {},
    printErr: (text) => console.error(text),
    canvas: canvas,
    qmPage: {
      nextKey: () => keys.shift() || null,
      settings: () => {
        const q = new URLSearchParams(location.search);
        return { divisor: Number(q.get('speed') || 1), paper: q.get('palette') === 'paper',
                 muted: q.has('mute') };
      },
      title: (text) => {
        document.title = text;
      },
      soundState: (frozen, muted) => {
        soundFrozen = frozen;
        soundMuted = muted;
        applySoundState();
      },
      saveFile: (at, length, name, type) => {
        const blob = new Blob([Module.HEAPU8.slice(at, at + length)], { type: type });
        const link = document.createElement('a');
        link.href = URL.createObjectURL(blob);
        link.download = name;
        link.click();
        setTimeout(() => URL.revokeObjectURL(link.href), 10000);
      },
      pictureSize: () => {
        const changed = sizeChanged;
        sizeChanged = false;
        return { w: canvas.width, h: canvas.height, changed: changed };
      },
      frameReady: frameReady,
      draw: (at, w, h, x, y, dw, dh, first) => {
        if (w !== canvas.width || h !== canvas.height) return;
        const pixels = new Uint8ClampedArray(Module.HEAPU8.buffer, at, w * h * 4);
        draw2d.putImageData(new ImageData(pixels, w, h), 0, 0, x, y, dw, dh);
        frameSeen = false;
        lastDraw = performance.now();
        if (first) markReady();
      },
      screenPixels: (at) => {
        screen = at;
      },
      wait: (ms, forFrame) => new Promise((resolve) => {
        let timer = 0;
        const done = () => {
          clearTimeout(timer);
          wakeUp = null;
          frameWanted = false;
          resolve();
        };
        if (keys.length > 0 || sizeChanged || (forFrame && frameReady()) || !(ms > 0)) {
          // A turn for the page without the clamping of a zero timeout.
          const channel = new MessageChannel();
          channel.port1.onmessage = done;
          channel.port2.postMessage(0);
          return;
        }
        wakeUp = done;
        frameWanted = forFrame;
        // Rounded up: a timer a fraction early would wake the program once
        // more before its clock has stepped on.
        timer = setTimeout(done, Math.ceil(ms));
      }),
      tone: (freq, seconds) => {
        if (!audio) return;
        audioEnd = Math.max(audioEnd, audio.currentTime);
        square(freq, audioEnd, seconds);
        audioEnd += seconds;
        applySoundState();
      },
      bell: (freq, seconds) => {
        if (!audio) return;
        square(freq, audio.currentTime, seconds);
        bellEnd = Math.max(bellEnd, audio.currentTime + seconds);
        applySoundState();
      },
      exited: (status) => {
        overlay.hidden = true;
        ended.hidden = false;
        ended.firstElementChild.textContent = status === 0
          ? '程序已结束 / the program has ended'
          : '程序因错误结束 / the program ended with an error';
        markExited(status);
      },
    },
  };

  window.Module = Module;

  // --- for pages that embed this one, and for tests -------------------------------------

  // The screen as a 640 x 200 PNG, pixel for pixel what the headless driver
  // writes for the same screen.
  function screenshot() {
    return ready.then(() => new Promise((resolve, reject) => {
      const out = document.createElement('canvas');
      out.width = 640;
      out.height = 200;
      const pixels = new Uint8ClampedArray(Module.HEAPU8.buffer, screen, 640 * 200 * 4).slice();
      out.getContext('2d').putImageData(new ImageData(pixels, 640, 200), 0, 0);
      out.toBlob((blob) => (blob ? resolve(blob) : reject(new Error('no picture'))), 'image/png');
    }));
  }

  window.quillmere = Object.freeze({
    ready: ready,             // resolves at the first frame
    exited: exited,           // resolves with the exit status when the program ends
    screenshot: screenshot,   // a promise of a PNG Blob of the screen
    started: () => started,   // the start overlay has been dismissed
  });
})();
