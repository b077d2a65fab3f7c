// The page around the program: the canvas, the keyboard, the sound, the
// start overlay, the key strip, the buttons, the words for a screen reader
// (live_text.js), a failed start and the script interface
// (window.quillmere). The program (src/platform/web/) calls the functions of
// Module.qmPage; it runs only between them, so nothing here waits for it.
'use strict';
(function () {
  const canvas = document.getElementById('screen');
  const picture = document.getElementById('picture');
  const overlay = document.getElementById('overlay');
  const ended = document.getElementById('ended');
  const failed = document.getElementById('failed');
  const strip = document.getElementById('keystrip');
  const live = document.getElementById('live');
  const notice = document.getElementById('notice');
  let linkQuery = '';     // ?lesson=X&entries=A,B of the lesson run now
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
  // The program freezes while the page is hidden and goes on when shown.
  document.addEventListener('visibilitychange', wake);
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

  // --- the language ------------------------------------------------------------------

  // ?lang=en starts the course in English; the language button opens the
  // page again in the other language, with the rest of the address kept.
  const english = new URLSearchParams(location.search).get('lang') === 'en';
  if (english) {
    document.documentElement.lang = 'en';
    document.getElementById('live').lang = 'en';
    document.getElementById('start').textContent = 'Press any key to start';
    document.getElementById('restart').textContent = 'Start again (Enter)';
    const button = document.getElementById('language');
    button.textContent = '中';
    button.title = '中文 / the course in Chinese';
    button.setAttribute('aria-label', '中 ' + button.title);
  }
  function switchLanguage() {
    const q = new URLSearchParams(location.search);
    if (english) q.delete('lang');
    else q.set('lang', 'en');
    const query = q.toString();
    location.search = query ? '?' + query : '';
  }

  // --- keys -----------------------------------------------------------------------

  // Scroll Lock is not among them: it is the mute.
  const modifierNames = new Set(['Shift', 'Control', 'Alt', 'Meta', 'AltGraph', 'CapsLock',
                                 'NumLock', 'Fn', 'OS', 'Unidentified', 'Dead', 'Process']);
  const ctrlKeys = new Set(['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Home', 'End',
                            'PageUp', 'PageDown', 'Insert', 'Delete']);

  const controlLetters = /^[pogrdubalk]$/i;

  function modifierBits(e) {
    return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0);
  }

  // Keys the browser or the system keep: Tab and Shift+Tab (they move
  // between the page's buttons), F11 (full screen), shortcuts with Ctrl, Alt
  // or the system key. F1 to F10 with any modifier, Ctrl with the editing
  // keys, and the classroom controls (Pause, Scroll Lock, F12 with or
  // without Shift or Ctrl, Shift+F11, Ctrl+F11) are the program's.
  function browserKey(e) {
    if (modifierNames.has(e.key)) return true;
    if (e.key === 'Tab') return true;
    if (e.metaKey) return true;
    if (e.key === 'Pause' || e.key === 'ScrollLock') return false;
    if (/^F([1-9]|10|12)$/.test(e.key)) return false;
    if (e.key === 'F11') return !(e.shiftKey || e.ctrlKey) || e.altKey;
    if (/^F(1[3-9]|2[0-4])$/.test(e.key)) return true;
    if (e.ctrlKey && !e.altKey && ctrlKeys.has(e.key)) return false;
    // Ctrl+S saves the lessons' tables, not the page.
    if (e.ctrlKey && !e.altKey && (e.key === 's' || e.key === 'S')) return false;
    // The classroom controls on any keyboard: Ctrl with these letters.
    if (e.ctrlKey && !e.altKey && controlLetters.test(e.key)) return false;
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
    if (document.activeElement && overlay.contains(document.activeElement)) {
      document.activeElement.blur();
    }
    openAudio();
  }

  // The course runs once in a page; starting again loads it anew, with the
  // same address (and so the same settings).
  function restart() {
    location.reload();
  }

  function focusedButton() {
    const f = document.activeElement;
    return f && f.tagName === 'BUTTON' ? f : null;
  }

  document.addEventListener('keydown', (e) => {
    const ctrlF = e.ctrlKey && !e.altKey && !e.metaKey && (e.key === 'f' || e.key === 'F');
    if ((e.key === 'Enter' && e.altKey && !e.ctrlKey && !e.metaKey) || ctrlF) {
      e.preventDefault();
      if (!e.repeat) toggleFullScreen();
      return;
    }
    if (browserKey(e)) return;
    // Enter and Space press the button that has the focus.
    if (focusedButton() && (e.key === 'Enter' || e.key === ' ')) return;
    e.preventDefault();
    if (!failed.hidden) return;
    if (!ended.hidden) {
      if (e.key === 'Enter' && !e.repeat) restart();
      return;
    }
    // The first key only starts the page: browsers allow sound after one.
    if (!started) {
      if (!e.repeat) start();
      return;
    }
    push(e.key, modifierBits(e), e.repeat);
  });
  overlay.addEventListener('pointerdown', (e) => {
    e.preventDefault();
    start();
  });
  document.getElementById('start').addEventListener('click', start);
  document.getElementById('restart').addEventListener('click', restart);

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
  // The controls are in page.html (#tools), each a button: one with data-key
  // sends its key, one with an id gets its action here. A pointer never
  // takes the keyboard from the lesson, and a button pressed from the
  // keyboard gives it back.

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else document.documentElement.requestFullscreen().catch(() => {});
  }
  const actions = {
    fullscreen: toggleFullScreen,
    language: switchLanguage,
    captions: () => {
      const shown = live.classList.toggle('shown');
      live.classList.toggle('unseen', !shown);
      document.getElementById('captions').setAttribute('aria-pressed', String(shown));
      layout();
    },
  };
  for (const b of document.querySelectorAll('#tools button')) {
    b.addEventListener('click', () => {
      if (b.dataset.key) {
        if (!started) start();
        if (ended.hidden) push(b.dataset.key, Number(b.dataset.mods || 0), false);
      } else if (actions[b.id]) {
        actions[b.id]();
      }
      b.blur();  // the keyboard goes back to the lesson
    });
  }
  // The teacher's guide beside the page, in the page's language.
  const guide = document.getElementById('guide');
  if (english) {
    guide.href = 'guide/en.html';
    guide.textContent = 'guide';
  }
  guide.addEventListener('mousedown', (e) => e.preventDefault());
  for (const b of document.querySelectorAll('button')) {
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
      playWaitingNotes();
      applySoundState();
    } catch (e) {
      audio = null;
    }
  }

  // Before a key allows sound the program's notes are kept on the page's
  // clock; once it does, what is still due of them plays from where it
  // stands (the title tune starts before the first key).
  let waiting = [];     // { freq, at, seconds }: at in performance.now() ms
  let waitingEnd = 0;   // where the kept tune ends, in performance.now() ms
  function keepNote(freq, seconds, bell) {
    const now = performance.now();
    const at = bell ? now : Math.max(waitingEnd, now);
    waiting.push({ freq: freq, at: at, seconds: seconds });
    if (!bell) waitingEnd = at + seconds * 1000;
    // Only what has not ended yet is worth keeping.
    waiting = waiting.filter((n) => n.at + n.seconds * 1000 > now);
  }
  function playWaitingNotes() {
    const now = performance.now();
    const base = audio.currentTime;
    for (const n of waiting) {
      const from = Math.max(n.at, now);
      const left = (n.at + n.seconds * 1000 - from) / 1000;
      if (left <= 0) continue;
      square(n.freq, base + (from - now) / 1000, left);
    }
    audioEnd = base + Math.max(0, waitingEnd - now) / 1000;
    waiting = [];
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

  // --- the words for a screen reader ----------------------------------------------------

  const words = window.QuillmereWords;
  const liveText = words.createLiveText();
  const kLiveKept = 60;   // lines the live region keeps (the captions show the last)
  let wordsState = { lesson: '', scene: 'MainProgram', mode: 0, entryRow: 0, frozen: false,
                     lines: [], ended: false };
  let liveTimer = 0;

  function say() {
    clearTimeout(liveTimer);
    liveTimer = 0;
    const now = performance.now();
    for (const line of liveText.take(now)) {
      const p = document.createElement('p');
      p.textContent = line;
      live.appendChild(p);
    }
    while (live.childElementCount > kLiveKept) live.firstElementChild.remove();
    const next = liveText.nextAt();
    if (next !== null) liveTimer = setTimeout(say, Math.max(0, next - now) + 1);
  }

  function nameThePicture() {
    const name = words.pictureName(wordsState);
    if (canvas.getAttribute('aria-label') !== name) canvas.setAttribute('aria-label', name);
  }

  // --- the page's address ------------------------------------------------------------

  // The settings in the address take the command line's forms; anything
  // else is refused with a word, as the command line refuses it.
  const kSpeeds = { '1': 1, '1/2': 2, '1/4': 4, '1/8': 8 };
  function readAddress() {
    const q = new URLSearchParams(location.search);
    const speed = q.get('speed');
    const palette = q.get('palette');
    const lang = q.get('lang');
    const problems = [];
    if (lang !== null && lang !== 'zh' && lang !== 'en') {
      problems.push(`地址里的 lang 只能是 zh 或 en，不能是“${lang}”。\n` +
                    `lang in the address is zh or en, not '${lang}'.`);
    }
    if (speed !== null && !(speed in kSpeeds)) {
      problems.push(`地址里的 speed 只能是 1、1/2、1/4 或 1/8，不能是“${speed}”。\n` +
                    `speed in the address is 1, 1/2, 1/4 or 1/8, not '${speed}'.`);
    }
    if (palette !== null && palette !== 'classic' && palette !== 'paper') {
      problems.push(`地址里的 palette 只能是 classic 或 paper，不能是“${palette}”。\n` +
                    `palette in the address is classic or paper, not '${palette}'.`);
    }
    return { divisor: kSpeeds[speed ?? '1'] ?? 1, paper: palette === 'paper', muted: q.has('mute'),
             problems: problems };
  }
  const address = readAddress();

  // --- a start that fails -------------------------------------------------------------

  function fail(zh, en) {
    if (!failed.hidden) return;
    overlay.hidden = true;
    ended.hidden = true;
    failed.firstElementChild.textContent = zh + '\n' + en;
    failed.hidden = false;
  }
  if (address.problems.length > 0) {
    fail('课程没有开始。' + address.problems.map((p) => p.split('\n')[0]).join(''),
         'The course has not started. ' + address.problems.map((p) => p.split('\n')[1]).join(' '));
  } else if (typeof WebAssembly !== 'object') {
    fail('课程无法运行：这个浏览器不支持 WebAssembly。',
         'The course cannot run: this browser has no WebAssembly.');
  }

  // The program: inside the one-file page, or quillmere.wasm beside the
  // page. A server that sends it with another type than application/wasm
  // only costs the compiling while it loads.
  function instantiate(imports, receive) {
    let made;
    if (Module.wasmBinary) {
      made = WebAssembly.instantiate(Module.wasmBinary, imports);
    } else {
      made = fetch('quillmere.wasm', { credentials: 'same-origin' }).then((response) => {
        if (!response.ok) throw new Error(`quillmere.wasm: ${response.status}`);
        const type = response.headers.get('Content-Type') || '';
        if (WebAssembly.instantiateStreaming && /^application\/wasm\b/.test(type)) {
          return WebAssembly.instantiateStreaming(response, imports);
        }
        return response.arrayBuffer().then((bytes) => WebAssembly.instantiate(bytes, imports));
      });
    }
    made.then((result) => receive(result.instance, result.module), () => {
      fail('课程无法载入：找不到或读不了 quillmere.wasm（它应在本页旁边）。',
           'The course cannot load: quillmere.wasm is missing or unreadable ' +
           '(it belongs beside this page).');
    });
    return {};
  }

  // --- the program's calls ----------------------------------------------------------

  const Module = {
    print: () => {},
    printErr: (text) => console.error(text),
    canvas: canvas,
    noInitialRun: !failed.hidden,
    instantiateWasm: instantiate,
    onAbort: () => {
      fail('课程出错，已停止。', 'The course has stopped with an error.');
    },
    qmPage: {
      nextKey: () => keys.shift() || null,
      english: () => english,
      settings: () => address,
      title: (text) => {
        document.title = text;
      },
      prepared: () => {
        const q = new URLSearchParams(location.search);
        return { lesson: q.get('lesson'), entries: q.get('entries') };
      },
      notice: (text) => {
        notice.textContent = text;
        notice.hidden = false;
      },
      link: (query) => {
        linkQuery = query;
      },
      copyLink: () => copyText(link()),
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
      hidden: () => document.visibilityState === 'hidden',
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
        if (!audio) {
          keepNote(freq, seconds, false);
          return;
        }
        audioEnd = Math.max(audioEnd, audio.currentTime);
        square(freq, audioEnd, seconds);
        audioEnd += seconds;
        applySoundState();
      },
      bell: (freq, seconds) => {
        if (!audio) {
          keepNote(freq, seconds, true);
          return;
        }
        square(freq, audio.currentTime, seconds);
        bellEnd = Math.max(bellEnd, audio.currentTime + seconds);
        applySoundState();
      },
      published: (which) => {
        publishedVersion[which]++;
        for (const f of publishedListeners) f(which);
      },
      words: (lines, entryRow, lesson, scene, mode, frozen) => {
        const rows = lines.split('\n');
        rows.pop();  // each line ends with one
        liveText.show(rows, entryRow, performance.now());
        wordsState = { lesson: lesson, scene: scene, mode: mode, entryRow: entryRow,
                       frozen: frozen, lines: rows, ended: false };
        nameThePicture();
        say();
      },
      exited: (status) => {
        // The tables stay readable once the program has gone.
        lastTables = { csv: publishedCsv(0), series: publishedCsv(1) };
        overlay.hidden = true;
        ended.hidden = false;
        document.getElementById('ended-text').textContent = english
          ? (status === 0 ? 'The program has ended' : 'The program ended with an error')
          : (status === 0 ? '程序已结束 / the program has ended'
            : '程序因错误结束 / the program ended with an error');
        wordsState.ended = true;
        nameThePicture();
        say();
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

  // The hosted page (the one with a manifest) keeps its files for use
  // without a network; the one-file page needs none.
  if (/^https?:$/.test(location.protocol) && 'serviceWorker' in navigator &&
      document.querySelector('link[rel="manifest"]')) {
    ready.then(() => navigator.serviceWorker.register('service-worker.js').catch(() => {}));
  }

  // The run table (0) and the series (1) the lessons published, as CSV.
  const publishedVersion = [0, 0];  // of the run table, of the series
  let lastTables = null;
  const publishedListeners = new Set();
  function publishedCsv(which) {
    if (lastTables) return which === 0 ? lastTables.csv : lastTables.series;
    if (!Module._qm_published_csv) return '';
    const n = Module._qm_published_csv(which);
    const at = Module._qm_published_data();
    return new TextDecoder().decode(Module.HEAPU8.subarray(at, at + n));
  }

  // The address that reopens the lesson run now with the entries typed in
  // it (the page's own address without a query before any lesson).
  function link() {
    return location.href.split(/[?#]/)[0] + linkQuery;
  }

  function copyText(text) {
    const fallback = () => {
      const area = document.createElement('textarea');
      area.value = text;
      document.body.appendChild(area);
      area.select();
      try {
        document.execCommand('copy');
      } catch (e) {
        // nothing more to try; the link is still in window.quillmere.link()
      }
      area.remove();
    };
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).catch(fallback);
    } else {
      fallback();
    }
  }

  window.quillmere = Object.freeze({
    link: link,               // the address that reopens the current lesson with its entries
    ready: ready,             // resolves at the first frame
    exited: exited,           // resolves with the exit status when the program ends
    screenshot: screenshot,   // a promise of a PNG Blob of the screen
    started: () => started,   // the start overlay has been dismissed
    csv: () => publishedCsv(0),     // the session's run table as CSV text
    series: () => publishedCsv(1),  // the current run's series as CSV text ('' if none)
    // How often the run table (0) and the series (1) changed so far.
    published: (which) => publishedVersion[which],
    onPublished: (f) => publishedListeners.add(f),  // f(0 or 1) after each change
  });
})();
