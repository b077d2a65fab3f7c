// The page for every pupil, in Debian's Chromium: its controls by key and
// by button, Tab and the focus ring, the layout at every size, axe-core's
// checks, the words a screen reader gets, a start that fails, the settings
// in the address, the end and a new start, and the hosted page without a
// network.
//
// usage: QM_NATIVE=build/release/quillmere QM_WEB=build/web node --test page_access_test.mjs
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import { after, before, describe, test } from 'node:test';
import { PNG } from 'pngjs';
import {
  differingPixels, eventually, expectScreen, headlessPixels, oneFile, openBrowser, pagePixels,
  serve, startPage, type,
} from './page_lib.mjs';

const require = createRequire(import.meta.url);
const axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

const title = (page) => page.title();

// From the start overlay to the menu.
async function toMenu(page, url = oneFile) {
  await startPage(page, url);
  await type(page, 'x', 'x');
  await expectScreen(page, headlessPixels('x'), 'the menu');
}

describe('every classroom control by its key and by its button', () => {
  let browser;
  before(async () => {
    browser = await openBrowser();
    await toMenu(browser.page);
  });
  after(async () => { await browser.context.close(); });

  // what, the key that turns it on and the one that turns it off, the same
  // two as buttons, and what the title says while it is on.
  const F11 = (mods) => `[data-key="F11"][data-mods="${mods}"]`;
  const F12 = (mods) => `[data-key="F12"][data-mods="${mods}"]`;
  const controls = [
    ['freeze', 'Pause', 'Pause', '[data-key="Pause"]', '[data-key="Pause"]', /paused/],
    ['slower, then faster', 'Control+F11', 'Control+F12', F11(2), F12(2), /1\/2 speed/],
    ['paper colours', 'Shift+F11', 'Shift+F11', F11(1), F11(1), /paper colours/],
    ['mute', 'ScrollLock', 'ScrollLock', '[data-key="ScrollLock"]', '[data-key="ScrollLock"]',
     /muted/],
    ['record', 'Shift+F12', 'Shift+F12', F12(1), F12(1), /recording/],
  ];
  for (const [what, keyOn, keyOff, buttonOn, buttonOff, state] of controls) {
    test(what, { timeout: 60000 }, async () => {
      const { page } = browser;
      for (const [how, on, off] of [
        ['key', () => type(page, keyOn), () => type(page, keyOff)],
        ['button', () => page.click(`#tools button${buttonOn}`),
         () => page.click(`#tools button${buttonOff}`)]]) {
        await on();
        await eventually(() => title(page), (t) => state.test(t), `${what} on by its ${how}`);
        assert.equal(await page.evaluate(() => document.activeElement === document.body), true,
                     'the keyboard stays with the lesson');
        await page.waitForTimeout(300);
        await off();
        await eventually(() => title(page), (t) => !state.test(t), `${what} off by its ${how}`);
      }
    });
  }

  test('a picture', { timeout: 60000 }, async () => {
    const { page } = browser;
    for (const press of [() => type(page, 'F12'),
                         () => page.click('#tools button[data-key="F12"]:not([data-mods])')]) {
      const [download] = await Promise.all([page.waitForEvent('download'), press()]);
      assert.match(download.suggestedFilename(), /^quillmere-menu-.*\.png$/);
    }
  });

  test('full screen', { timeout: 60000 }, async () => {
    const { page } = browser;
    const full = () => page.evaluate(() => document.fullscreenElement !== null);
    for (const press of [() => type(page, 'Alt+Enter'), () => page.click('#fullscreen')]) {
      await press();
      await eventually(full, (f) => f, 'full screen');
      await press();
      await eventually(full, (f) => !f, 'a window again');
    }
    await expectScreen(page, headlessPixels('x'), 'still the menu');
  });

  test('Tab reaches every button in order, with a ring; Enter presses it and gives the keyboard back',
       { timeout: 60000 }, async () => {
    const { page } = browser;
    const names = await page.$$eval('#tools button, #tools a',
                                    (bs) => bs.map((b) => b.ariaLabel || b.title));
    assert.ok(names.every((n) => n && n.length > 3), 'every button has a name');
    // Tab starts from the top of the page, as after a new start.
    await page.evaluate(() => document.activeElement.blur());
    await page.mouse.click(2, 2);
    const reached = [];
    for (let i = 0; i < names.length; i++) {
      await page.keyboard.press('Tab');
      reached.push(await page.evaluate(() => document.activeElement.ariaLabel ||
                                             document.activeElement.title));
    }
    assert.deepEqual(reached, names);
    await page.keyboard.press('Shift+Tab');
    assert.equal(await page.evaluate(() => document.activeElement.ariaLabel ||
                                           document.activeElement.title), names.at(-2));
    for (let i = 0; i < names.length - 2; i++) await page.keyboard.press('Shift+Tab');
    const ring = await page.evaluate(() => {
      const s = getComputedStyle(document.activeElement);
      return [document.activeElement.dataset.key, s.outlineStyle, parseFloat(s.outlineWidth)];
    });
    assert.deepEqual(ring.slice(0, 2), ['Pause', 'solid']);
    assert.ok(ring[2] >= 2, `a ring ${ring[2]} px wide`);
    await page.keyboard.press('Enter');
    await eventually(() => title(page), (t) => /paused/.test(t), 'Enter pressed the freeze');
    assert.equal(await page.evaluate(() => document.activeElement === document.body), true);
    await type(page, 'Pause');
    await eventually(() => title(page), (t) => !/paused/.test(t), 'Pause from the keyboard');
    // The Enter went to the button, not to the menu.
    await expectScreen(page, headlessPixels('x'), 'still the menu');
  });
});

describe('the end and a new start', () => {
  for (const [how, press] of [['Enter', (page) => type(page, 'Enter')],
                              ['its button', (page) => page.click('#restart')]]) {
    test(`Esc ends the course; ${how} starts it again`, { timeout: 60000 }, async () => {
      const { context, page, messages } = await openBrowser();
      try {
        await toMenu(page);
        await type(page, 'Escape');
        assert.equal(await page.evaluate(() => window.quillmere.exited), 0);
        assert.equal(await page.isVisible('#restart'), true);
        assert.match(await page.getAttribute('#screen', 'aria-label'), /程序已结束/);
        await Promise.all([page.waitForEvent('load'), press(page)]);
        await page.evaluate(() => window.quillmere.ready);
        assert.equal(await page.isVisible('#overlay'), true, 'a new start');
        await type(page, 'x', 'x');
        await expectScreen(page, headlessPixels('x'), 'the menu again');
        assert.deepEqual(messages, []);
      } finally {
        await context.close();
      }
    });
  }
});

// Every button and the picture inside the window, none over another.
async function layoutFaults(page, minTarget) {
  return page.evaluate((min) => {
    const faults = [];
    const w = window.innerWidth;
    const h = window.innerHeight;
    const boxes = [];
    const visible = (el) => el.getClientRects().length > 0 &&
      getComputedStyle(el).visibility !== 'hidden';
    for (const el of [document.getElementById('screen'), document.getElementById('live'),
                      ...document.querySelectorAll('#tools button, #tools a, #keystrip button')]) {
      if (!visible(el) || el.classList.contains('unseen')) continue;
      const r = el.getBoundingClientRect();
      const name = el.ariaLabel || el.id || el.textContent;
      if (r.left < -0.5 || r.top < -0.5 || r.right > w + 0.5 || r.bottom > h + 0.5) {
        faults.push(`${name} cut off: ${JSON.stringify(r)}`);
      }
      if (el.tagName !== 'CANVAS' && el.id !== 'live' && (r.width < min || r.height < min)) {
        faults.push(`${name} is ${r.width}x${r.height}`);
      }
      for (const [other, o] of boxes) {
        if (r.left < o.right - 0.5 && o.left < r.right - 0.5 && r.top < o.bottom - 0.5 &&
            o.top < r.bottom - 0.5) faults.push(`${name} over ${other}`);
      }
      boxes.push([name, r]);
    }
    return faults;
  }, minTarget);
}

describe('the layout', () => {
  const sizes = [
    ['1024x768', { viewport: { width: 1024, height: 768 } }, 24],
    ['1024x768 at 200% zoom', { viewport: { width: 512, height: 384 }, deviceScaleFactor: 2 }, 24],
    ['320 pixels wide', { viewport: { width: 320, height: 568 } }, 24],
    ['a phone upright', { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true }, 44],
    ['a phone on its side', { viewport: { width: 844, height: 390 }, hasTouch: true, isMobile: true },
     44],
    ['a tablet on its side', { viewport: { width: 1024, height: 768 }, hasTouch: true }, 44],
  ];
  for (const [what, options, minTarget] of sizes) {
    test(`${what}: nothing cut off or covered, with captions too`, { timeout: 60000 }, async () => {
      const { context, page } = await openBrowser(options);
      try {
        await startPage(page, oneFile);
        await type(page, 'x', 'x', 'e', 'Enter', 'Enter');
        assert.deepEqual(await layoutFaults(page, minTarget), []);
        await page.click('#captions');
        await page.waitForTimeout(200);
        assert.equal(await page.isVisible('#live'), true);
        assert.deepEqual(await layoutFaults(page, minTarget), []);
        const pinch = await page.getAttribute('meta[name="viewport"]', 'content');
        assert.doesNotMatch(pinch, /user-scalable=no|maximum-scale/, 'pinch zoom allowed');
      } finally {
        await context.close();
      }
    });
  }

  test('on the key strip Esc and Enter are far apart', { timeout: 60000 }, async () => {
    const { context, page } = await openBrowser({ hasTouch: true });
    try {
      await startPage(page, oneFile);
      const esc = await page.locator('#keystrip [data-key="Escape"]').boundingBox();
      const enter = await page.locator('#keystrip [data-key="Enter"]').boundingBox();
      const gap = Math.hypot(esc.x - enter.x, esc.y - enter.y);
      assert.ok(gap > 4 * enter.width, `${gap} px apart`);
    } finally {
      await context.close();
    }
  });
});

async function axeViolations(page) {
  if (!(await page.evaluate(() => typeof window.axe === 'object'))) {
    await page.addScriptTag({ content: axeSource });
  }
  return page.evaluate(async () => {
    const result = await window.axe.run(document, {
      runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'] },
    });
    return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(' ')}`);
  });
}

describe('axe-core finds nothing at level A or AA', () => {
  const setups = [
    ['classic colours', '', {}],
    ['paper colours', '?palette=paper', {}],
    ['a phone', '', { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true }],
  ];
  for (const [what, query, options] of setups) {
    test(what, { timeout: 120000 }, async () => {
      const { context, page } = await openBrowser(options);
      try {
        await startPage(page, oneFile + query);
        const found = {};
        found['the start'] = await axeViolations(page);
        await type(page, 'x');
        found['the title'] = await axeViolations(page);
        await type(page, 'x');
        found['the menu'] = await axeViolations(page);
        await type(page, 'i', 'Enter', 'Enter');
        found["lesson I's entry"] = await axeViolations(page);
        await type(page, 'Enter');
        await page.waitForTimeout(1000);
        found["lesson I's demonstration"] = await axeViolations(page);
        await page.click('#captions');
        found['with captions'] = await axeViolations(page);
        for (const [where, violations] of Object.entries(found)) {
          assert.deepEqual(violations, [], where);
        }
      } finally {
        await context.close();
      }
    });
  }
});

describe('the words for a screen reader', () => {
  test('the live region holds the prompt, the entry and the result of lesson I', { timeout: 60000 },
       async () => {
    const { context, page, messages } = await openBrowser();
    try {
      await startPage(page, oneFile);
      await type(page, 'x', 'x', 'i', 'Enter');
      await page.waitForTimeout(1000);
      assert.match(await page.getAttribute('#screen', 'aria-label'), /课程 I .*：说明 \/ Lesson I: explanation/);
      await type(page, 'Enter');
      assert.match(await page.getAttribute('#screen', 'aria-label'), /Lesson I: entering a value/);
      await type(page, '2', '8', '0', 'Enter');
      const live = page.locator('#live');
      const snapshot = await eventually(() => live.ariaSnapshot(),
                                        (s) => s.includes('周期 T= 3.4'), 'the result');
      const lines = snapshot.split('\n').map((l) => l.replace(/^\s*- (paragraph: )?/, ''));
      const at = (text) => lines.findIndex((l) => l.includes(text));
      assert.ok(at('摆长L=(250～350) [300]?') >= 0, snapshot);
      assert.ok(at('摆长L') < at('280') && at('280') < at('周期 T= 3.4'), `in order: ${snapshot}`);
      assert.equal(lines.filter((l) => l.includes('摆长L')).length, 1, 'the prompt once');
      assert.equal(lines.filter((l) => l.includes('单摆的运动')).length, 1, 'the explanation once');
      assert.equal(await page.getAttribute('#live', 'aria-live'), 'polite');
      assert.equal(await page.getAttribute('#live', 'lang'), 'zh-CN');
      assert.equal(await page.evaluate(() => document.getElementById('live').offsetHeight <= 1), true,
                   'hidden until the captions are asked for');
      await eventually(() => page.getAttribute('#screen', 'aria-label'),
                       (n) => /demonstration finished/.test(n), 'the name after the swing');
      assert.deepEqual(messages, []);
    } finally {
      await context.close();
    }
  });
});

describe('the address', () => {
  test('speed takes the command line forms', { timeout: 60000 }, async () => {
    const { context, page } = await openBrowser();
    try {
      await startPage(page, `${oneFile}?speed=1/4`);
      await type(page, 'x');
      await eventually(() => title(page), (t) => /1\/4 speed/.test(t), 'a quarter speed');
    } finally {
      await context.close();
    }
  });
  for (const query of ['speed=4', 'speed=0.5', 'speed=1/3', 'palette=blue', 'lang=fr']) {
    test(`?${query} is refused with a word`, { timeout: 60000 }, async () => {
      const { context, page } = await openBrowser();
      try {
        await page.goto(`${oneFile}?${query}`);
        const said = await page.textContent('#failed');
        assert.equal(await page.isVisible('#failed'), true);
        assert.ok(said.includes(`'${query.split('=')[1]}'`) && /课程没有开始/.test(said), said);
        assert.equal(await page.isVisible('#overlay'), false);
      } finally {
        await context.close();
      }
    });
  }
});

describe('the hosted page', () => {
  test('a program sent as application/octet-stream loads without a word on the console',
       { timeout: 60000 }, async () => {
    const server = await serve({ wasmType: 'application/octet-stream' });
    const { context, page, messages } = await openBrowser();
    try {
      await toMenu(page, `${server.origin}/index.html`);
      assert.deepEqual(messages, []);
    } finally {
      await context.close();
      await server.close();
    }
  });

  const failures = [
    ['quillmere.wasm missing', { missing: ['quillmere.wasm'] }, null, /quillmere\.wasm/],
    ['no WebAssembly', {}, () => { delete window.WebAssembly; }, /WebAssembly/],
  ];
  for (const [what, serving, before, said] of failures) {
    test(`${what}: the page says what went wrong, in Chinese and English`, { timeout: 60000 },
         async () => {
      const server = await serve(serving);
      const { context, page } = await openBrowser();
      try {
        if (before) await page.addInitScript(before);
        await page.goto(`${server.origin}/index.html`);
        await page.waitForSelector('#failed', { state: 'visible' });
        const text = await page.textContent('#failed');
        assert.match(text, said);
        assert.match(text, /课程无法/);
        assert.match(text, /The course cannot/);
        assert.equal(await page.isVisible('#overlay'), false);
      } finally {
        await context.close();
        await server.close();
      }
    });
  }

  test('installs, and opens and runs a lesson with no network', { timeout: 120000 }, async () => {
    const server = await serve();
    const { context, page } = await openBrowser();
    try {
      await startPage(page, `${server.origin}/index.html`);
      const manifest = await page.evaluate(async () => {
        const link = document.querySelector('link[rel="manifest"]');
        return (await fetch(link.href)).json();
      });
      assert.equal(manifest.name, 'Quillmere');
      assert.deepEqual(manifest.icons.map((i) => i.sizes), ['192x192', '512x512']);
      const icon = PNG.sync.read(Buffer.from(await page.evaluate(async (src) => {
        const bytes = new Uint8Array(await (await fetch(src)).arrayBuffer());
        let s = '';
        for (const b of bytes) s += String.fromCharCode(b);
        return btoa(s);
      }, manifest.icons[1].src), 'base64'));
      assert.deepEqual([icon.width, icon.height], [512, 512]);
      await page.evaluate(() => navigator.serviceWorker.ready);
      await server.close();
      await page.reload();
      await page.evaluate(() => window.quillmere.ready);
      await type(page, 'x', 'x', 'i', 'Enter', 'Enter', 'Enter');
      // The pendulum swings: the course runs.
      const a = await pagePixels(page);
      await page.waitForTimeout(400);
      assert.notEqual(differingPixels(await pagePixels(page), a), 0, 'the pendulum swings');
      // The plot panel, fetched only when first opened, was kept too.
      await page.click('#plot-toggle');
      await page.waitForFunction(() => !document.getElementById('plot').hidden);
      assert.equal(await page.evaluate(() => typeof window.uPlot), 'function');
    } finally {
      await context.close();
    }
  });

  test('a new version replaces the kept one on the next visit with a network', { timeout: 60000 },
       async () => {
    const server = await serve();
    const { context, page } = await openBrowser();
    // The mark ends the document, after its <html> element.
    const version = () => page.evaluate(() => (document.lastChild.nodeType === Node.COMMENT_NODE
      ? document.lastChild.data : ''));
    try {
      await startPage(page, `${server.origin}/index.html`);
      await page.evaluate(() => navigator.serviceWorker.ready);
      assert.equal(await version(), '');
      server.setVersion('second');
      await startPage(page, `${server.origin}/index.html`);
      assert.equal(await version(), 'second', 'the new version, not the kept one');
      await server.close();
      await startPage(page, `${server.origin}/index.html`);
      assert.equal(await version(), 'second', 'with no network, the version kept last');
    } finally {
      await context.close();
    }
  });

  test('the one-file page keeps no service worker', { timeout: 60000 }, async () => {
    const { context, page } = await openBrowser();
    try {
      await startPage(page, oneFile);
      await page.waitForTimeout(500);
      assert.equal(await page.evaluate(() => document.querySelector('link[rel="manifest"]')), null);
      assert.deepEqual(context.serviceWorkers(), []);
    } finally {
      await context.close();
    }
  });
});

describe('the title tune', () => {
  // A stand-in for the browser's audio that writes down every note the
  // page plays: its pitch and its start and end on the page's clock (ms).
  function recordNotes() {
    window.qmNotes = [];
    class Param { constructor() { this.value = 0; } }
    class Node { connect(n) { return n; } }
    class Context {
      constructor() {
        this.t0 = performance.now();
        this.sampleRate = 48000;
        this.destination = new Node();
      }
      get currentTime() { return (performance.now() - this.t0) / 1000; }
      createGain() { return Object.assign(new Node(), { gain: new Param() }); }
      createOscillator() {
        const context = this;
        return Object.assign(new Node(), {
          frequency: new Param(),
          start(at) { this.at = at; },
          stop(at) {
            window.qmNotes.push({ hz: this.frequency.value, from: context.t0 + this.at * 1000,
                                  to: context.t0 + at * 1000 });
          },
        });
      }
      suspend() { return Promise.resolve(); }
      resume() { return Promise.resolve(); }
    }
    window.AudioContext = Context;
  }

  // The notes played when the first key comes `afterMs` after the first frame.
  async function notesWhenStartedAfter(afterMs) {
    const { context, page } = await openBrowser();
    try {
      await page.addInitScript(recordNotes);
      await page.goto(oneFile);
      const readyAt = await page.evaluate(() => window.quillmere.ready.then(() => performance.now()));
      await page.waitForTimeout(afterMs);
      const keyAt = await page.evaluate(() => performance.now());
      await page.keyboard.press('x');
      await page.waitForTimeout(300);
      const notes = await page.evaluate(() => window.qmNotes);
      return notes.map((n) => ({ hz: n.hz, from: n.from - readyAt, to: n.to - readyAt,
                                 key: keyAt - readyAt }));
    } finally {
      await context.close();
    }
  }

  test('sounds when the first key allows sound, from where it stands', { timeout: 60000 },
       async () => {
    const early = await notesWhenStartedAfter(200);
    const late = await notesWhenStartedAfter(2100);
    // Three quick notes, a long one, three more and the last: all still to come.
    assert.equal(early.length, 8, JSON.stringify(early));
    assert.ok(late.length >= 2 && late.length <= 3, JSON.stringify(late));
    // The late start plays the rest of the tune at once, and it ends where
    // the early one ends: the tune keeps its time.
    const key = late[0].key;
    assert.ok(late[0].from >= key - 50 && late[0].from < key + 400, JSON.stringify(late));
    assert.deepEqual(late.map((n) => n.hz), early.slice(-late.length).map((n) => n.hz));
    const end = (notes) => Math.max(...notes.map((n) => n.to));
    assert.ok(Math.abs(end(late) - end(early)) < 150, `${end(late)} against ${end(early)} ms`);
  });
});

describe('a hidden page', () => {
  test('freezes the lesson where it stands, says so, and goes on when shown', { timeout: 60000 },
       async () => {
    const { context, page, messages } = await openBrowser();
    try {
      // The test hides the page as another tab in front would.
      await page.addInitScript(() => {
        window.qmHidden = false;
        Object.defineProperty(document, 'visibilityState',
                              { get: () => (window.qmHidden ? 'hidden' : 'visible') });
      });
      const hide = (hidden) => page.evaluate((h) => {
        window.qmHidden = h;
        document.dispatchEvent(new Event('visibilitychange'));
      }, hidden);
      await toMenu(page);
      await type(page, 'i', 'Enter', 'Enter', 'Enter');
      await page.waitForTimeout(1000);
      await hide(true);
      await eventually(() => title(page), (t) => /paused while hidden/.test(t), 'the title');
      const held = await pagePixels(page);
      await page.waitForTimeout(1000);
      assert.equal(differingPixels(await pagePixels(page), held), 0, 'the pendulum stands');
      await hide(false);
      await eventually(() => title(page), (t) => !/paused/.test(t), 'the title when shown');
      await page.waitForTimeout(500);
      assert.notEqual(differingPixels(await pagePixels(page), held), 0, 'it swings again');
      assert.deepEqual(messages, []);
    } finally {
      await context.close();
    }
  });
});
