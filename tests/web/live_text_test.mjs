// The words said to a screen reader, on a simulated clock: each row once,
// in order, when it has stood still or when the program opens an entry.
//
// usage: node --test live_text_test.mjs
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { describe, test } from 'node:test';

const require = createRequire(import.meta.url);
const { createLiveText, pictureName, kSettleMs } = require('../../web/live_text.js');

function screen(rows) {
  const lines = Array(11).fill('');
  for (const [r, text] of Object.entries(rows)) lines[Number(r) - 1] = text;
  return lines;
}

describe('the live text', () => {
  test('an explanation page is said row by row once it stands still, and only once', () => {
    const live = createLiveText();
    live.show(screen({ 3: '       高中物理力学微机演示', 5: '       单摆的运动', 10: '按任意键继续.' }), 0, 0);
    assert.deepEqual(live.take(kSettleMs - 1), [], 'not before it has stood still');
    assert.equal(live.nextAt(), kSettleMs);
    assert.deepEqual(live.take(kSettleMs), ['高中物理力学微机演示', '单摆的运动', '按任意键继续.']);
    assert.equal(live.nextAt(), null);
    live.show(screen({ 3: '       高中物理力学微机演示', 5: '       单摆的运动', 10: '按任意键继续.' }), 0, 5000);
    assert.deepEqual(live.take(9000), [], 'the same screen again says nothing');
  });

  test('a prompt is said at once, the typed entry once it is done, then the result', () => {
    const live = createLiveText();
    const prompt = '摆长L=(250～350) [300]?';
    live.show(screen({ 1: prompt }), 1, 100);
    assert.deepEqual(live.take(100), [prompt], 'the program waits: no delay');
    for (const [t, typed] of [[900, '2'], [1800, '28'], [2700, '280']]) {
      live.show(screen({ 1: `${prompt} ${typed}` }), 1, t);
      assert.deepEqual(live.take(t + 5000), [], 'no digit by digit while typing');
    }
    live.show(screen({ 1: `${prompt} 280` }), 0, 3000);
    live.show(screen({ 1: `${prompt} 280`, 4: '周期 T= 3.4' }), 0, 3010);
    assert.deepEqual(live.take(3000 + kSettleMs), ['280']);
    assert.deepEqual(live.take(3010 + kSettleMs), ['周期 T= 3.4']);
  });

  test('a second prompt on the same row says only itself; a new entry first says what came before', () => {
    const live = createLiveText();
    const first = ' 200 Y 初速V0=(50～70) [70]?';
    live.show(screen({ 1: first }), 1, 0);
    assert.deepEqual(live.take(0), ['200 Y 初速V0=(50～70) [70]?']);
    live.show(screen({ 1: `${first} 60` }), 0, 500);
    // The next entry opens before the first has settled: the first is said first.
    live.show(screen({ 1: `${first} 60`, 2: '       抛射角C=(30～60) [45]?' }), 2, 520);
    assert.deepEqual(live.take(520), ['60', '抛射角C=(30～60) [45]?']);
    live.show(screen({ 1: `${first} 60     小球质量M=(0.6～1) [1]?`, 2: '       抛射角C=(30～60) [45]?' }),
              1, 900);
    assert.deepEqual(live.take(900), ['小球质量M=(0.6～1) [1]?']);
  });

  test('a counter that changes at every clock step is said when it stops', () => {
    const live = createLiveText();
    let t = 0;
    for (let i = 1; i <= 40; i++, t += 55) {
      live.show(screen({ 9: `t= ${(i * 0.055).toFixed(2)}` }), 0, t);
      assert.deepEqual(live.take(t), []);
    }
    assert.deepEqual(live.take(t - 55 + kSettleMs), ['t= 2.20']);
  });

  test('rows that scroll up are not said again; the new bottom row is', () => {
    const live = createLiveText();
    const rows = {};
    for (let r = 1; r <= 10; r++) rows[r] = `line ${r}`;
    live.show(screen(rows), 0, 0);
    assert.equal(live.take(kSettleMs).length, 10);
    const scrolled = {};
    for (let r = 1; r <= 9; r++) scrolled[r] = `line ${r + 1}`;
    scrolled[10] = 'line 11';
    live.show(screen(scrolled), 0, 1000);
    assert.deepEqual(live.take(1000 + kSettleMs), ['line 11']);
  });

  test('a cleared screen says nothing; the same words printed after it are said again', () => {
    const live = createLiveText();
    live.show(screen({ 10: '按任意键继续.' }), 0, 0);
    assert.deepEqual(live.take(kSettleMs), ['按任意键继续.']);
    live.show(screen({}), 0, 1000);
    assert.deepEqual(live.take(1000 + kSettleMs), []);
    live.show(screen({ 10: '按任意键继续.' }), 0, 2000);
    assert.deepEqual(live.take(2000 + kSettleMs), ['按任意键继续.']);
  });
});

describe("the picture's name", () => {
  const lesson = { lesson: 'I 单摆运动', scene: 'LessonPendulum', entryRow: 0, frozen: false,
                   lines: [], ended: false };
  const cases = [
    [{ ...lesson, scene: 'TitleSequence', lesson: '', mode: 1 }, 'Quillmere 片头 / Quillmere: title'],
    [{ ...lesson, scene: 'MainProgram', lesson: '', mode: 2 },
     'Quillmere 课程菜单 / Quillmere: lesson menu'],
    [{ ...lesson, mode: 1 }, '课程 I 单摆运动：说明 / Lesson I: explanation'],
    [{ ...lesson, mode: 2, entryRow: 1 }, '课程 I 单摆运动：输入参数 / Lesson I: entering a value'],
    [{ ...lesson, mode: 2 }, '课程 I 单摆运动：演示进行中 / Lesson I: demonstration running'],
    [{ ...lesson, mode: 2, frozen: true },
     '课程 I 单摆运动：演示进行中，已暂停 / Lesson I: demonstration running, paused'],
    [{ ...lesson, mode: 2, lines: ['周期 T= 3.5', '按任意键退出.'] },
     '课程 I 单摆运动：演示完毕，按任意键退出 / Lesson I: demonstration finished, any key leaves'],
    [{ ...lesson, mode: 2, ended: true }, 'Quillmere：程序已结束 / Quillmere: the program has ended'],
  ];
  for (const [state, name] of cases) {
    test(name, () => assert.equal(pictureName(state), name));
  }
});
