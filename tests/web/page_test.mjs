// The page in Debian's Chromium: the one-file page from disk and the hosted
// page through a server on 127.0.0.1, each screen compared pixel for pixel
// with what the native headless driver draws for the same keys.
//
// usage: QM_NATIVE=build/release/quillmere QM_WEB=build/web node --test page_test.mjs
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import omggif from 'omggif';
import { PNG } from 'pngjs';
import {
  differingPixels, expectScreen, headlessPixels, native, oneFile, openBrowser, pagePixels, scratch,
  serve, startPage, type,
} from './page_lib.mjs';

describe('the one-file page from disk', () => {
  let browser;
  before(async () => { browser = await openBrowser(); });
  after(async () => { await browser.context.close(); });

  test('shows its first frame behind the start overlay, titled Quillmere', { timeout: 120000 }, async () => {
    const { page } = browser;
    await startPage(page, oneFile);
    assert.equal(await page.title(), 'Quillmere');
    assert.equal(await page.isVisible('#overlay'), true);
    assert.match(await page.textContent('#overlay'), /按任意键开始 \/ press any key to start/);
    assert.equal(await page.isVisible('#keystrip'), false, 'no key strip without touch');
  });

  test('the first key only starts the page; the next ends the title', { timeout: 120000 }, async () => {
    const { page } = browser;
    const menu = headlessPixels('x');
    await type(page, 'x');
    assert.equal(await page.isVisible('#overlay'), false);
    await page.waitForTimeout(500);
    assert.notEqual(differingPixels(await pagePixels(page), menu), 0, 'the title is still on');
    await type(page, 'x');
    await expectScreen(page, menu, 'the menu');
  });

  test('arrow keys and letters move the highlight as headless', { timeout: 120000 }, async () => {
    const { page } = browser;
    await type(page, 'ArrowRight', 'ArrowRight', 'ArrowDown');
    await expectScreen(page, headlessPixels('x{Right}{Right}{Down}'), 'after Right Right Down');
    await type(page, 'g');
    await expectScreen(page, headlessPixels('x{Right}{Right}{Down}g'), 'after the letter G');
    await type(page, 'ArrowLeft');
    await expectScreen(page, headlessPixels('x{Right}{Right}{Down}g{Left}'), 'after Left');
    // No key scrolled the page or moved its focus.
    assert.deepEqual(await page.evaluate(() => [window.scrollX, window.scrollY,
                                                document.activeElement === document.body]),
                     [0, 0, true]);
  });

  test('Esc at the menu ends the program and the page says so', { timeout: 120000 }, async () => {
    const { page, messages } = browser;
    await type(page, 'Escape');
    assert.equal(await page.evaluate(() => window.quillmere.exited), 0);
    assert.equal(await page.isVisible('#ended'), true);
    assert.match(await page.textContent('#ended'), /程序已结束/);
    assert.deepEqual(messages, [], 'nothing on the console');
  });
});

describe('lessons in both display modes', () => {
  test('a finished demonstration in mode 2, then an explanation page in mode 1', { timeout: 120000 }, async () => {
    const { context, page, messages } = await openBrowser();
    try {
      await startPage(page, oneFile);
      await type(page, 'x', 'x', 'f', 'Enter', 'Enter', 'Enter');
      await expectScreen(page, headlessPixels('xF{Enter}{Enter}{Enter}'),
                         'lesson F at its closing prompt');
      await type(page, 'Enter', 'a', 'Enter');
      const explanation = headlessPixels('xF{Enter}{Enter}{Enter}{Enter}A{Enter}');
      const colours = new Set();
      for (let i = 0; i < explanation.data.length; i += 4) {
        colours.add(explanation.data.readUInt32BE(i));
      }
      assert.ok(colours.size >= 3, 'the explanation shows colours, not only black and white');
      await expectScreen(page, explanation, 'lesson A explanation');
      assert.deepEqual(messages, []);
    } finally {
      await context.close();
    }
  });
});

describe('the course in English', () => {
  test('?lang=en draws what --lang en draws; the language button switches back and forth', { timeout: 120000 }, async () => {
    const { context, page, messages } = await openBrowser();
    try {
      await startPage(page, oneFile + '?lang=en&palette=paper');
      assert.equal(await page.evaluate(() => document.documentElement.lang), 'en');
      assert.equal((await page.textContent('#start')).trim(), 'Press any key to start');
      assert.equal(await page.getAttribute('#language', 'title'), '中文 / the course in Chinese');
      await type(page, 'x', 'x', 'i', 'Enter');
      await expectScreen(page, headlessPixels('xI{Enter}', ['--lang', 'en', '--palette', 'paper']),
                         'lesson I explanation in English');
      // The button opens the page again in Chinese, the rest of the address kept.
      await Promise.all([page.waitForNavigation(), page.click('#language')]);
      assert.equal(new URL(page.url()).search, '?palette=paper');
      await page.evaluate(() => window.quillmere.ready);
      assert.match(await page.textContent('#overlay'), /按任意键开始/);
      await type(page, 'x', 'x');
      await expectScreen(page, headlessPixels('x', ['--palette', 'paper']), 'the menu in Chinese');
      await Promise.all([page.waitForNavigation(), page.click('#language')]);
      assert.equal(new URL(page.url()).searchParams.get('lang'), 'en');
      await page.evaluate(() => window.quillmere.ready);
      await type(page, 'x', 'x', 'Escape');
      assert.equal(await page.evaluate(() => window.quillmere.exited), 0);
      assert.equal((await page.textContent('#ended-text')).trim(), 'The program has ended');
      assert.equal((await page.textContent('#restart')).trim(), 'Start again (Enter)');
      assert.deepEqual(messages, []);
    } finally {
      await context.close();
    }
  });
});

describe('the classroom controls', () => {
  test('paper colours, a saved picture, a freeze that holds the pendulum, a recording', async () => {
    const { context, page, messages } = await openBrowser();
    try {
      await startPage(page, oneFile);
      await type(page, 'x', 'x');
      const menu = headlessPixels('x');
      await expectScreen(page, menu, 'the menu');
      // The button and Shift+F11 toggle the paper colours.
      await page.click('#tools button[data-key="F11"][data-mods="1"]');
      assert.equal(await page.evaluate(() => document.activeElement === document.body), true,
                   'the button leaves the keyboard with the page');
      await expectScreen(page, headlessPixels('x', ['--palette', 'paper']), 'the paper menu');
      await type(page, 'Shift+F11');
      await expectScreen(page, menu, 'the menu in its own colours again');

      // F12 hands the browser a 4:3 picture named after the scene.
      const [download] = await Promise.all([page.waitForEvent('download'), type(page, 'F12')]);
      assert.match(download.suggestedFilename(), /^quillmere-menu-\d{4}-\d\d-\d\d-\d{6}\.png$/);
      const saved = PNG.sync.read(fs.readFileSync(await download.path()));
      assert.deepEqual([saved.width, saved.height], [1280, 960]);
      // The screen scaled sharp: the centre of every third plane pixel, each
      // way, is that pixel of the headless driver's screenshot.
      let off = 0;
      for (let y = 0; y < 200; y += 3) {
        for (let x = 0; x < 640; x += 3) {
          const at = (Math.floor((y + 0.5) * 4.8) * 1280 + 2 * x) * 4, want = (y * 640 + x) * 4;
          for (let c = 0; c < 3; c++) if (saved.data[at + c] !== menu.data[want + c]) off++;
        }
      }
      assert.equal(off, 0, 'the saved picture holds the screen');
      assert.match(await page.title(), /^Quillmere - saved quillmere-menu-/);

      // Lesson I's pendulum swings until a key; Pause holds it still.
      await type(page, 'i', 'Enter', 'Enter', 'Enter');
      await page.waitForTimeout(1500);
      const swinging = await pagePixels(page);
      await page.waitForTimeout(300);
      assert.notEqual(differingPixels(await pagePixels(page), swinging), 0, 'the pendulum swings');
      await type(page, 'Pause');
      assert.match(await page.title(), /paused/);
      const held = await pagePixels(page);
      await page.waitForTimeout(1000);
      assert.equal(differingPixels(await pagePixels(page), held), 0, 'frozen');
      await type(page, 'Pause');
      assert.doesNotMatch(await page.title(), /paused/);
      await page.waitForTimeout(500);
      assert.notEqual(differingPixels(await pagePixels(page), held), 0, 'swinging again');

      // Shift+F12 records the swinging pendulum and hands over a 640x480 GIF.
      await type(page, 'Shift+F12');
      assert.match(await page.title(), /recording/);
      await page.waitForTimeout(1500);
      const [gif] = await Promise.all([page.waitForEvent('download'), type(page, 'Shift+F12')]);
      assert.match(gif.suggestedFilename(), /^quillmere-I-\d{4}-\d\d-\d\d-\d{6}\.gif$/);
      const reader = new omggif.GifReader(new Uint8Array(fs.readFileSync(await gif.path())));
      assert.deepEqual([reader.width, reader.height], [640, 480]);
      assert.ok(reader.numFrames() > 5, `${reader.numFrames()} frames of a swinging pendulum`);

      // A key typed while frozen waits for the resume: then it ends the swing.
      await type(page, 'Pause');
      const frozen = await pagePixels(page);
      await type(page, 'Enter');
      await page.waitForTimeout(700);
      assert.equal(differingPixels(await pagePixels(page), frozen), 0, 'the key was held back');
      await type(page, 'Pause');
      await page.waitForTimeout(700);
      const ended = await pagePixels(page);
      await page.waitForTimeout(700);
      assert.equal(differingPixels(await pagePixels(page), ended), 0, 'the swing has ended');
      assert.notEqual(differingPixels(ended, frozen), 0);
      assert.deepEqual(messages, []);
    } finally {
      await context.close();
    }
  });
});

describe('the tables and the plots', () => {
  test('the run table and the series as the headless driver writes them, saved by Ctrl+S and the button, plotted beside the picture', { timeout: 180000 }, async () => {
    const { context, page, messages } = await openBrowser();
    try {
      await startPage(page, oneFile);
      await type(page, 'x', 'x');
      await type(page, 'i', 'Enter', 'Enter', '2', '5', '0', 'Enter');
      await page.waitForTimeout(1500);
      await type(page, 'Enter');
      await page.waitForTimeout(800);
      await type(page, 'd', 'Enter', 'Enter', '3', '0', 'Enter');
      // The plot opens while the throw is drawn, and the picture keeps its
      // whole 4:3 box above it.
      await page.click('#plot-toggle');
      const boxes = await page.evaluate(() => {
        const r = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
        return { screen: r('screen'), plot: r('plot') };
      });
      assert.ok(boxes.plot.height > 100, 'the panel is shown');
      assert.ok(boxes.screen.bottom <= boxes.plot.top + 0.5, 'the panel never covers the picture: ' + JSON.stringify(boxes));
      assert.ok(Math.abs(boxes.screen.width * 3 - boxes.screen.height * 4) < 6, 'the picture stays 4:3');
      await page.waitForTimeout(6000);
      const csvFile = path.join(scratch, 'table.csv');
      const seriesFile = path.join(scratch, 'series.csv');
      execFileSync(native, ['--headless', '--keys',
                            'xI{Enter}{Enter}250{Enter}{wait 2}{Enter}{wait 1}D{Enter}{Enter}30{Enter}',
                            '--after', '8', '--csv', csvFile, '--series', seriesFile]);
      const table = await page.evaluate(() => window.quillmere.csv());
      const series = await page.evaluate(() => window.quillmere.series());
      assert.equal(table, fs.readFileSync(csvFile, 'utf8'));
      assert.equal(series, fs.readFileSync(seriesFile, 'utf8'));
      assert.match(table, /^lesson,run,L\/cm,T\/s,V0\/\(m\/s\)/);
      // Both plots are drawn: the latest lesson's runs and the throw's series.
      await page.waitForTimeout(500);
      assert.equal(await page.locator('#plot-runs canvas').count(), 1);
      assert.equal(await page.locator('#plot-series canvas').count(), 1);
      assert.match(await page.locator('#plot-series').innerText(), /Y\/m/);
      assert.match(await page.locator('#plot-x').innerText(), /^x: V0\/\(m\/s\)$/);
      await page.click('#plot-y');
      assert.match(await page.locator('#plot-y').innerText(), /^y: t_flight\/s$/);

      // Ctrl+S, then the button: the two tables as downloads, named as the
      // pictures are; the lesson never sees the key.
      for (const press of [() => type(page, 'Control+s'),
                           () => page.click('#tools button[data-key="s"]')]) {
        const files = [];
        const got = new Promise((resolve) => {
          page.on('download', function take(d) {
            files.push(d);
            if (files.length === 2) { page.off('download', take); resolve(); }
          });
        });
        await press();
        await got;
        const names = files.map((d) => d.suggestedFilename()).sort();
        assert.match(names[0], /^quillmere-D-\d{4}-\d\d-\d\d-\d{6}-runs\.csv$/);
        assert.match(names[1], /^quillmere-D-\d{4}-\d\d-\d\d-\d{6}-series\.csv$/);
        const bytes = await Promise.all(files.map(async (d) => fs.readFileSync(await d.path(), 'utf8')));
        assert.deepEqual(bytes.sort(), [table, series].sort());
        assert.match(await page.title(), /saved quillmere-D-.*-runs\.csv and /);
      }
      await expectScreen(page, headlessPixels('xI{Enter}{Enter}250{Enter}{wait 2}{Enter}{wait 1}D{Enter}{Enter}30{Enter}{wait 6}'),
                         'lesson D untouched by the saves');
      await page.click('#plot-close');
      assert.equal(await page.locator('#plot').isHidden(), true);

      // Once the program has ended, Ctrl+S still hands over what it left.
      await type(page, 'Enter', 'Escape');
      assert.equal(await page.evaluate(() => window.quillmere.exited), 0);
      const left = [];
      const both = new Promise((resolve) => {
        page.on('download', function take(d) {
          left.push(d);
          if (left.length === 2) { page.off('download', take); resolve(); }
        });
      });
      await type(page, 'Control+s');
      await both;
      const leftNames = left.map((d) => d.suggestedFilename()).sort();
      assert.match(leftNames[0], /^quillmere-D-\d{4}-\d\d-\d\d-\d{6}-runs\.csv$/);
      const leftBytes = await Promise.all(left.map(async (d) => fs.readFileSync(await d.path(), 'utf8')));
      assert.deepEqual(leftBytes.sort(), [table, series].sort());
      assert.equal(await page.evaluate(() => window.quillmere.csv()), table);
      assert.deepEqual(messages, []);
    } finally {
      await context.close();
    }
  });
});

describe('the key strip on a touch screen', () => {
  test('is shown and types a number into a prompt', { timeout: 120000 }, async () => {
    const { context, page, messages } = await openBrowser({ hasTouch: true, isMobile: false });
    try {
      await startPage(page, oneFile);
      assert.equal(await page.isVisible('#keystrip'), true);
      const tap = async (key) => {
        await page.tap(`#keystrip button[data-key="${key}"]`);
        await page.waitForTimeout(250);
      };
      await tap('Enter');  // starts the page
      assert.equal(await page.isVisible('#overlay'), false);
      await tap('Enter');  // ends the title
      await type(page, 'a');
      for (const key of ['Enter', 'Enter', '3', '7', '.', '5', 'Backspace', '-']) await tap(key);
      await expectScreen(page, headlessPixels('xA{Enter}{Enter}37.5{Bksp}-'),
                         'the entry typed on the strip');
      assert.deepEqual(messages, []);
    } finally {
      await context.close();
    }
  });
});

describe('the hosted page through a local server', () => {
  let server;
  let origin;
  before(async () => {
    server = await serve();
    origin = server.origin;
  });
  after(() => server.close());

  test('index.html loads its program and reaches the menu', { timeout: 120000 }, async () => {
    const { context, page, messages } = await openBrowser();
    try {
      const asked = [];
      page.on('request', (req) => asked.push(path.basename(new URL(req.url()).pathname)));
      await startPage(page, `${origin}/index.html`);
      await type(page, 'x', 'x');
      await expectScreen(page, headlessPixels('x'), 'the menu');
      // The plots are fetched when their panel is first opened, not before.
      assert.equal(asked.includes('plot.js'), false, asked.join(' '));
      assert.equal(await page.evaluate(() => typeof window.uPlot), 'undefined');
      await page.click('#plot-toggle');
      await page.waitForFunction(() => !document.getElementById('plot').hidden);
      assert.equal(await page.getAttribute('#plot-toggle', 'aria-pressed'), 'true');
      assert.equal(asked.filter((n) => n === 'plot.js').length, 1);
      await page.click('#plot-close');
      assert.equal(await page.locator('#plot').isHidden(), true);
      await page.click('#plot-toggle');
      assert.equal(await page.locator('#plot').isHidden(), false);
      assert.equal(asked.filter((n) => n === 'plot.js').length, 1, 'fetched once');
      assert.deepEqual(messages, []);
    } finally {
      await context.close();
    }
  });
});

describe('the guide beside the page', () => {
  test('the guide link opens the teacher\'s guide in the page\'s language', { timeout: 120000 }, async () => {
    const { context, page } = await openBrowser();
    try {
      for (const [query, file, title] of [['', 'zh.html', /教师手册/],
                                          ['?lang=en', 'en.html', /teacher's guide/]]) {
        await startPage(page, oneFile + query);
        assert.equal(await page.isVisible('#guide'), true);
        const [guide] = await Promise.all([context.waitForEvent('page'), page.click('#guide')]);
        await guide.waitForLoadState();
        assert.equal(new URL(guide.url()).pathname,
                     new URL(`guide/${file}`, oneFile).pathname);
        assert.match(await guide.title(), title);
        assert.equal(await guide.locator('section.lesson').count(), 22);
        await guide.close();
      }
    } finally {
      await context.close();
    }
  });
});

// --- a prepared lesson in one link ------------------------------------------------------

let runs = 0;
function headlessRun(args) {
  const file = path.join(scratch, `headless-run-${runs++}.png`);
  execFileSync(native, ['--headless', ...args, '--screenshot', file]);
  return PNG.sync.read(fs.readFileSync(file));
}

describe('a prepared lesson from its link', () => {
  test('?lesson=&entries= opens the lesson with its entries typed, as the headless driver does', { timeout: 180000 }, async () => {
    const { context, page, messages } = await openBrowser();
    try {
      // Lesson H: its three pages passed over, the first prompt waits.
      await startPage(page, `${oneFile}?lesson=H`);
      await expectScreen(page, headlessRun(['--lesson', 'H', '--after', '2']), 'lesson H at its prompt');
      assert.match(await page.evaluate(() => window.quillmere.link()), /quillmere\.html\?lesson=H$/);
      // Lesson E with 60 and 45: its throw in vacuum, then its third prompt.
      await startPage(page, `${oneFile}?lesson=E&entries=60,45`);
      await expectScreen(page, headlessRun(['--lesson', 'E', '--entries', '60,45', '--after', '20']),
                         'lesson E thrown at 60 and 45');
      assert.match(await page.evaluate(() => window.quillmere.link()),
                   /quillmere\.html\?lesson=E&entries=60,45$/);
      // The person types on: the link follows the entries taken.
      await type(page, 'x', '.', '8', 'Enter');
      assert.match(await page.evaluate(() => window.quillmere.link()), /\?lesson=E&entries=60,45,\.8$/);
      // The button and Ctrl+L copy it; the title says so.
      await page.click('#tools button[data-key="l"]');
      assert.match(await page.title(), /link copied/);
      assert.deepEqual(messages, []);
    } finally {
      await context.close();
    }
  });

  test('a wrong link is said over the title and the program starts as usual', { timeout: 120000 }, async () => {
    const { context, page } = await openBrowser();
    try {
      for (const [query, said] of [['?lesson=W', /lesson= is one letter from A to V, not 'W'/],
                                   ['?lesson=E&entries=6x', /entries= is a list of numbers.*'6x'/],
                                   ['?entries=3', /entries= goes with lesson=/]]) {
        await startPage(page, oneFile + query);
        assert.match(await page.textContent('#notice'), said);
        assert.equal(await page.isVisible('#notice'), true);
      }
      await type(page, 'x', 'x');
      await expectScreen(page, headlessPixels('x'), 'the menu');
    } finally {
      await context.close();
    }
  });

  test('every control has its Ctrl chord; a saved session replays headless to the same screen', { timeout: 180000 }, async () => {
    const { context, page, messages } = await openBrowser();
    try {
      await startPage(page, `${oneFile}?lesson=I&entries=250`);
      await type(page, 'x');  // the page starts (sound may play); the lesson runs already
      await page.waitForTimeout(2500);
      const swinging = await pagePixels(page);
      await page.waitForTimeout(300);
      assert.notEqual(differingPixels(await pagePixels(page), swinging), 0, 'the pendulum swings');
      // Ctrl+P freezes; Ctrl+O moves on a step at a time.
      await type(page, 'Control+p');
      assert.match(await page.title(), /paused/);
      const held = await pagePixels(page);
      let moved = false;
      for (let i = 0; i < 6 && !moved; i++) {
        await type(page, 'Control+o');
        moved = differingPixels(await pagePixels(page), held) !== 0;
      }
      assert.ok(moved, 'six steps moved the pendulum');
      const stepped = await pagePixels(page);
      await page.waitForTimeout(700);
      assert.equal(differingPixels(await pagePixels(page), stepped), 0, 'it stands between steps');
      // Ctrl+K hands over the session; played headless it ends on this screen.
      const [keys] = await Promise.all([page.waitForEvent('download'), type(page, 'Control+k')]);
      assert.match(keys.suggestedFilename(), /^quillmere-I-\d{4}-\d\d-\d\d-\d{6}\.txt$/);
      const session = path.join(scratch, 'session.txt');
      fs.copyFileSync(await keys.path(), session);
      const replayed = headlessRun(['--keys-file', session, '--after', '0']);
      assert.equal(differingPixels(replayed, stepped), 0, 'the replay ends on the page\'s screen');
      // The other chords, each as its key.
      const [shot] = await Promise.all([page.waitForEvent('download'), type(page, 'Control+g')]);
      assert.match(shot.suggestedFilename(), /\.png$/);
      await type(page, 'Control+p');
      assert.doesNotMatch(await page.title(), /paused/);
      await type(page, 'Control+d');
      assert.match(await page.title(), /1\/2 speed/);
      await type(page, 'Control+u');
      assert.doesNotMatch(await page.title(), /speed/);
      await type(page, 'Control+r');
      assert.match(await page.title(), /recording/);
      const [gif] = await Promise.all([page.waitForEvent('download'), type(page, 'Control+r')]);
      assert.match(gif.suggestedFilename(), /\.gif$/);
      await type(page, 'Control+b');
      assert.match(await page.title(), /paper colours/);
      await type(page, 'Control+a');
      assert.match(await page.title(), /muted/);
      await type(page, 'Control+l');
      assert.match(await page.title(), /link copied/);
      await type(page, 'Control+f');
      assert.equal(await page.evaluate(() => document.fullscreenElement !== null), true, 'full screen');
      await type(page, 'Control+f');
      assert.equal(await page.evaluate(() => document.fullscreenElement), null, 'full screen left');
      assert.deepEqual(messages, []);
    } finally {
      await context.close();
    }
  });
});
