// The words for a screen reader: what of the text grid is said, and when,
// and the picture's accessible name. Pure functions of what the program
// shows and of a clock the caller passes in, so the tests drive them with
// a simulated one. The page (page.js) puts what is said into its live
// region; Node's tests require this file.
'use strict';
(function (root) {
  // A row is said once it has stood still this long: a counter that changes
  // at every clock step is said when it stops, not at every step.
  const kSettleMs = 600;

  // The text said for one row: the part added to what was said of it
  // before (a typed entry after its prompt), or the whole row; nothing for
  // a row that only moved up when the text window scrolled.
  function newWords(text, row, said) {
    const before = said[row];
    if (text === before || text.trim() === '') return '';
    if (before && before.trim() !== '' && text.startsWith(before)) {
      return text.slice(before.length).trim();
    }
    for (let k = row + 1; k < said.length; k++) {
      if (said[k] === text) return '';
    }
    return text.trim();
  }

  // createLiveText() follows the screen's rows:
  //   show(lines, entryRow, nowMs)  the rows as the program shows them now
  //                                 (entryRow: the row of the number entry
  //                                 being edited, 1-based, 0 when none);
  //   take(nowMs)                   the words to say now, oldest first;
  //   nextAt()                      when take() may have more, or null.
  // Rows are said in order, each once: when it has stood still for a
  // moment, or at once when the program opens a number entry (it then
  // waits for the pupil). While an entry is edited, its row counts as the
  // prompt alone; the entry is said when it is done.
  function createLiveText() {
    let rows = [];      // the rows shown
    let changed = [];   // when each row last changed
    let said = [];      // what each row held when it was last said
    let entry = 0;      // the row of the entry being edited
    let prompt = '';    // that row as the entry opened
    let flush = false;  // everything shown is due now

    function due(row) {
      return row + 1 === entry ? prompt : rows[row];
    }

    return {
      show(lines, entryRow, nowMs) {
        for (let r = 0; r < lines.length; r++) {
          const text = lines[r] ?? '';
          if (rows[r] !== text) {
            rows[r] = text;
            changed[r] = nowMs;
          }
        }
        for (let r = lines.length; r < rows.length; r++) {
          if (rows[r] !== '') {
            rows[r] = '';
            changed[r] = nowMs;
          }
        }
        if (entryRow !== entry) {
          if (entry > 0) changed[entry - 1] = nowMs;  // the finished entry settles
          entry = entryRow;
          if (entry > 0) {
            prompt = rows[entry - 1] ?? '';
            flush = true;
          }
        }
      },
      take(nowMs) {
        const words = [];
        for (let r = 0; r < rows.length; r++) {
          const text = due(r);
          if (text === said[r]) continue;
          if (!flush && r + 1 !== entry && nowMs - changed[r] < kSettleMs) continue;
          const w = newWords(text, r, said);
          if (w !== '') words.push(w);
          said[r] = text;
        }
        flush = false;
        return words;
      },
      nextAt() {
        let next = null;
        for (let r = 0; r < rows.length; r++) {
          if (due(r) === said[r]) continue;
          const at = r + 1 === entry ? 0 : changed[r] + kSettleMs;
          if (next === null || at < next) next = at;
        }
        return next;
      },
    };
  }

  // The picture's accessible name: the lesson and its state, in the
  // course's Chinese and in English.
  //   state: { lesson: 'I 单摆运动' or '', scene: the procedure running,
  //            mode, entryRow, frozen, lines, ended }
  function pictureName(state) {
    if (state.ended) return 'Quillmere：程序已结束 / Quillmere: the program has ended';
    let zh;
    let en;
    if (state.scene === 'TitleSequence') {
      zh = 'Quillmere 片头';
      en = 'Quillmere: title';
    } else if (!state.lesson) {
      zh = 'Quillmere 课程菜单';
      en = 'Quillmere: lesson menu';
    } else {
      const letter = state.lesson.slice(0, 1);
      const waitsToLeave = (state.lines || []).some((l) => l.includes('按任意键退出'));
      let zhState;
      let enState;
      if (state.entryRow > 0) {
        zhState = '输入参数';
        enState = 'entering a value';
      } else if (state.mode === 1) {
        zhState = '说明';
        enState = 'explanation';
      } else if (waitsToLeave) {
        zhState = '演示完毕，按任意键退出';
        enState = 'demonstration finished, any key leaves';
      } else {
        zhState = '演示进行中';
        enState = 'demonstration running';
      }
      zh = `课程 ${state.lesson}：${zhState}`;
      en = `Lesson ${letter}: ${enState}`;
    }
    if (state.frozen) {
      zh += '，已暂停';
      en += ', paused';
    }
    return `${zh} / ${en}`;
  }

  const api = { createLiveText, pictureName, kSettleMs };
  if (typeof module === 'object' && module.exports) module.exports = api;
  else root.QuillmereWords = api;
})(typeof globalThis !== 'undefined' ? globalThis : this);
