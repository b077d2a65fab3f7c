// The plot panel below the picture: a result against an entry across the
// session's runs of the current lesson (T against L), and the current run's
// series against its first column, redrawn while the lesson runs. Drawn with
// uPlot (put into the page before this script) in the paper colours. It
// takes its room from the picture's space and never covers the picture.
'use strict';
(function () {
  const panel = document.getElementById('plot');
  const toggle = document.getElementById('plot-toggle');
  const runsBox = document.getElementById('plot-runs');
  const seriesBox = document.getElementById('plot-series');
  const xButton = document.getElementById('plot-x');
  const yButton = document.getElementById('plot-y');
  if (!panel || !window.uPlot || !window.quillmere) return;

  // RFC 4180 fields, as the program writes them.
  function parseCsv(text) {
    const rows = [];
    let row = [], field = '', quoted = false;
    for (let i = 0; i < text.length; i++) {
      const c = text[i];
      if (quoted) {
        if (c === '"' && text[i + 1] === '"') { field += '"'; i++; }
        else if (c === '"') quoted = false;
        else field += c;
      } else if (c === '"') quoted = true;
      else if (c === ',') { row.push(field); field = ''; }
      else if (c === '\r') continue;
      else if (c === '\n') { row.push(field); rows.push(row); row = []; field = ''; }
      else field += c;
    }
    if (field !== '' || row.length) { row.push(field); rows.push(row); }
    return rows;
  }
  const number = (s) => (s === '' || s === undefined ? null : Number(s));

  const ink = '#000';
  const strokes = ['#000', '#555', '#888', '#333', '#777', '#aaa'];
  const dashes = [[], [6, 3], [2, 3], [8, 3, 2, 3], [4, 4], [1, 2]];
  function axes(xLabel) {
    const axis = { stroke: ink, grid: { stroke: '#ddd', width: 1 }, ticks: { stroke: '#999' },
                   font: '12px sans-serif', labelFont: '12px sans-serif' };
    return [{ ...axis, label: xLabel }, { ...axis, size: 56 }];
  }
  function chart(box, title, labels, points) {
    const series = [{ label: labels[0] }];
    for (let i = 1; i < labels.length; i++) {
      series.push({ label: labels[i], stroke: strokes[(i - 1) % strokes.length],
                    dash: dashes[(i - 1) % dashes.length], width: 1.5,
                    points: { show: points, size: 6, stroke: ink, fill: '#fff' },
                    spanGaps: false });
    }
    return { title: title, series: series, axes: axes(labels[0]), legend: { live: false },
             cursor: { drag: { x: false, y: false } }, scales: { x: { time: false } },
             width: 300, height: 200, box: box };
  }

  // One chart a box; made again when its columns change.
  const charts = new Map();
  function show(box, key, options, data) {
    let c = charts.get(box);
    if (!c || c.key !== key) {
      if (c) c.plot.destroy();
      box.replaceChildren();
      const size = boxSize(box);
      options.width = size.w;
      options.height = size.h;
      c = { key: key, plot: new window.uPlot(options, data, box) };
      charts.set(box, c);
    } else {
      c.plot.setData(data);
    }
  }
  function clear(box, words) {
    const c = charts.get(box);
    if (c) c.plot.destroy();
    charts.delete(box);
    const p = document.createElement('p');
    p.textContent = words;
    box.replaceChildren(p);
  }
  function boxSize(box) {
    const r = box.getBoundingClientRect();
    // The title and the legend sit outside uPlot's height.
    return { w: Math.max(160, Math.floor(r.width)), h: Math.max(80, Math.floor(r.height) - 64) };
  }

  // The run table: the latest lesson's runs, one chosen column against another.
  let xPick = 0, yPick = -1;  // indexes into that lesson's own columns; -1 the last
  function drawRuns() {
    const rows = parseCsv(window.quillmere.csv());
    if (rows.length < 2) return clear(runsBox, '还没有演示 / no run yet');
    const header = rows[0];
    const lesson = rows[rows.length - 1][0];
    const runs = rows.slice(1).filter((r) => r[0] === lesson);
    const columns = [];
    for (let c = 2; c < header.length; c++) {
      if (runs.some((r) => r[c] !== '')) columns.push(c);
    }
    if (columns.length < 2) return clear(runsBox, `${lesson}: 无数据 / nothing to plot`);
    const xi = columns[((xPick % columns.length) + columns.length) % columns.length];
    let yi = columns[((yPick % columns.length) + columns.length) % columns.length];
    if (yi === xi) yi = columns.find((c) => c !== xi);
    xButton.textContent = 'x: ' + header[xi];
    yButton.textContent = 'y: ' + header[yi];
    const points = runs.map((r) => [number(r[xi]), number(r[yi])])
      .filter((p) => p[0] !== null && p[1] !== null).sort((a, b) => a[0] - b[0]);
    show(runsBox, `runs ${lesson} ${xi} ${yi}`,
         chart(runsBox, `${lesson}: ${header[yi]} — ${header[xi]}`, [header[xi], header[yi]], true),
         [points.map((p) => p[0]), points.map((p) => p[1])]);
  }
  // A pointer never takes the keyboard from the lesson; a button pressed
  // from the keyboard gives it back.
  function onPress(button, action) {
    button.addEventListener('mousedown', (e) => e.preventDefault());
    button.addEventListener('click', () => { action(); button.blur(); });
  }
  onPress(xButton, () => { xPick++; drawRuns(); });
  onPress(yButton, () => { yPick--; drawRuns(); });
  onPress(document.getElementById('plot-close'), () => toggle.click());

  // The series: every column against the first.
  function drawSeries() {
    const rows = parseCsv(window.quillmere.series());
    if (rows.length < 2) return clear(seriesBox, '本次演示没有时间序列 / this run has no series');
    const header = rows[0];
    const data = header.map((_, c) => rows.slice(1).map((r) => number(r[c])));
    show(seriesBox, 'series ' + header.join(','), chart(seriesBox, header.slice(1).join(', '),
         header, rows.length < 60), data);
  }

  // Redrawn at most twice a second while shown, each chart only after news
  // of its own table.
  const seen = [-1, -1];
  let timer = 0;
  function redraw() {
    timer = 0;
    if (panel.hidden) return;
    const table = window.quillmere.published(0), series = window.quillmere.published(1);
    if (table !== seen[0]) drawRuns();
    if (series !== seen[1]) drawSeries();
    seen[0] = table;
    seen[1] = series;
  }
  function soon() {
    if (!timer && !panel.hidden) timer = setTimeout(redraw, 500);
  }
  window.quillmere.onPublished(soon);

  function resize() {
    for (const [box, c] of charts) {
      const size = boxSize(box);
      c.plot.setSize({ width: size.w, height: size.h });
    }
  }
  toggle.addEventListener('click', () => {
    panel.hidden = !panel.hidden;
    toggle.setAttribute('aria-pressed', String(!panel.hidden));
    // The picture takes the room that is left.
    window.dispatchEvent(new Event('resize'));
    if (!panel.hidden) {
      seen.fill(-1);
      resize();
      redraw();
    }
  });
  window.addEventListener('resize', () => { if (!panel.hidden) resize(); });

  // Once the program has ended no key reaches it: Ctrl+S and the button then
  // hand over the tables it left, named as it names them.
  let ended = false;
  window.quillmere.exited.then(() => { ended = true; });
  function download(text, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([text], { type: 'text/csv' }));
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }
  function saveLeftTables() {
    const rows = parseCsv(window.quillmere.csv());
    const lesson = rows.length > 1 ? rows[rows.length - 1][0] : '';
    const d = new Date();
    const two = (n) => String(n).padStart(2, '0');
    const stem = `quillmere-${lesson || 'menu'}-${d.getFullYear()}-${two(d.getMonth() + 1)}-` +
                 `${two(d.getDate())}-${two(d.getHours())}${two(d.getMinutes())}${two(d.getSeconds())}`;
    download(window.quillmere.csv(), stem + '-runs.csv');
    const series = window.quillmere.series();
    if (series) download(series, stem + '-series.csv');
  }
  document.addEventListener('keydown', (e) => {
    if (ended && e.ctrlKey && !e.altKey && (e.key === 's' || e.key === 'S') && !e.repeat) {
      saveLeftTables();
    }
  });
  const saveButton = document.querySelector('#tools button[data-key="s"]');
  if (saveButton) saveButton.addEventListener('click', () => { if (ended) saveLeftTables(); });
})();
