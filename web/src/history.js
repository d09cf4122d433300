// The History view: a pane per channel over one UTC time axis, drawn from /api/columns (min and max
// per pixel column). Wheel, + and − zoom; drag and the arrow keys pan; every pane follows.
import uPlot from 'uplot';
import 'uplot/dist/uPlot.min.css';
import { csvUrl, getJson, msOf } from './api.js';
import { channels, withUnit } from './channels.js';
import { byId, el, fill, showProblem } from './dom.js';
import { numberText, tickText, utcText } from './format.js';

const PaneHeight = 150;
const ZoomStep = 0.75;
const ShortestSpanMs = 10_000;
const MostPasses = 200;

const listeners = [];
let range = { from: 0, to: 1 };
let extent = { from: 0, to: 1 };
let panes = [];
let loading = null;
let loadingPasses = null;
let painted = false;

export function onRangeChange(listener) {
  listeners.push(listener);
}

function currentRange() {
  return { ...range };
}

function paneOptions(c, width) {
  return {
    width,
    height: PaneHeight,
    tzDate: (ts) => uPlot.tzDate(new Date(ts * 1e3), 'Etc/UTC'),
    cursor: { sync: { key: 'history' }, drag: { x: false, y: false }, points: { show: false } },
    scales: { x: { time: true, auto: false } },
    legend: { show: false },
    series: [
      {},
      { label: `${c.name} min`, stroke: '#1f6fb2', width: 1 },
      { label: `${c.name} max`, stroke: '#1f6fb2', width: 1 },
    ],
    bands: [{ series: [2, 1], fill: 'rgba(31, 111, 178, 0.25)' }],
    axes: [{ space: 80, label: 'UTC', labelSize: 18, values: (u, ticks, axis, space, step) => ticks.map((t) => tickText(t * 1000, step * 1000)) }, { size: 56, values: (u, ticks) => ticks.map((t) => numberText(t, c.digits > 1 ? 2 : c.digits)) }],
    hooks: { setCursor: [showReading] },
  };
}

function showReading(u) {
  const index = u.cursor.idx;
  if (index === null || index === undefined) return;
  const time = u.data[0][index];
  const parts = [utcText(time * 1000)];
  for (const pane of panes) {
    const i = nearest(pane.plot.data[0], time);
    const low = pane.plot.data[1][i];
    const high = pane.plot.data[2][i];
    const text = low === high ? numberText(low, pane.channel.digits) : `${numberText(low, pane.channel.digits)} … ${numberText(high, pane.channel.digits)}`;
    parts.push(`${pane.channel.name} ${withUnit(text, pane.channel.unit)}`);
  }
  byId('history-reading').textContent = parts.join(' · ');
}

function nearest(xs, x) {
  let low = 0;
  let high = xs.length - 1;
  while (high - low > 1) {
    const mid = (low + high) >> 1;
    if (xs[mid] < x) low = mid;
    else high = mid;
  }
  return Math.abs(xs[low] - x) <= Math.abs(xs[high] - x) ? low : high;
}

// Columns to plot data: a break where a column follows the one before after a silence.
function toPlotData(columns, spanMs, count) {
  const xs = [];
  const mins = [];
  const maxs = [];
  const silence = 3 * spanMs / count;
  let lastMs = NaN;
  for (const column of columns) {
    const first = msOf(column.first);
    const last = msOf(column.last);
    if (first - lastMs > silence) {
      xs.push((lastMs + 1) / 1000);
      mins.push(null);
      maxs.push(null);
    }
    xs.push((first + last) / 2000);
    mins.push(column.min);
    maxs.push(column.max);
    lastMs = last;
  }
  return [xs, mins, maxs];
}

function paneWidth() {
  return Math.max(200, byId('history-panes').clientWidth);
}

function build() {
  const box = byId('history-panes');
  const width = paneWidth();
  panes = channels.map((c) => {
    const holder = el('div', { class: 'pane', 'data-channel': c.key },
      el('div', { class: 'pane-title' }, c.unit ? `${c.name} (${c.unit})` : c.name));
    box.append(holder);
    const plot = new uPlot(paneOptions(c, width), [[], [], []], holder);
    listenForGestures(plot);
    return { channel: c, plot, holder };
  });
  new ResizeObserver(() => {
    const w = paneWidth();
    if (panes.length && Math.abs(panes[0].plot.width - w) > 1) {
      for (const pane of panes) pane.plot.setSize({ width: w, height: PaneHeight });
      load();
    }
  }).observe(box);
}

function listenForGestures(plot) {
  const over = plot.over;
  over.addEventListener('wheel', (event) => {
    event.preventDefault();
    const box = over.getBoundingClientRect();
    zoom(event.deltaY < 0 ? ZoomStep : 1 / ZoomStep, (event.clientX - box.left) / box.width);
  }, { passive: false });
  over.addEventListener('pointerdown', (event) => {
    if (event.button !== 0) return;
    const startX = event.clientX;
    const start = { ...range };
    const perPixel = (start.to - start.from) / over.clientWidth;
    over.setPointerCapture(event.pointerId);
    const move = (e) => show({ from: start.from - (e.clientX - startX) * perPixel, to: start.to - (e.clientX - startX) * perPixel }, false);
    const up = (e) => {
      over.removeEventListener('pointermove', move);
      over.removeEventListener('pointerup', up);
      over.removeEventListener('pointercancel', up);
      if (e.clientX !== startX) show(range, true);
    };
    over.addEventListener('pointermove', move);
    over.addEventListener('pointerup', up);
    over.addEventListener('pointercancel', up);
  });
}

// factor < 1 zooms in, around the point at fraction `at` of the width.
function zoom(factor, at = 0.5) {
  const span = range.to - range.from;
  const next = Math.max(ShortestSpanMs, span * factor);
  const center = range.from + span * at;
  show({ from: center - next * at, to: center - next * at + next });
}

function pan(fraction) {
  const span = range.to - range.from;
  show({ from: range.from + span * fraction, to: range.to + span * fraction });
}

function showAll() {
  show({ ...extent });
}

function showPass(pass) {
  const start = msOf(pass.start);
  const end = msOf(pass.end);
  const margin = Math.max(30_000, (end - start) * 0.1);
  show({ from: start - margin, to: end + margin });
}

function show(next, fetchData = true) {
  range = { from: Math.round(next.from), to: Math.round(Math.max(next.to, next.from + 1)) };
  for (const pane of panes) pane.plot.setScale('x', { min: range.from / 1000, max: range.to / 1000 });
  if (!fetchData) return;
  byId('history-range').textContent = `${utcText(range.from)} – ${utcText(range.to)}`;
  byId('history-csv').href = csvUrl(range.from, range.to);
  byId('history-csv').setAttribute('download', `tuvrak-${new Date(range.from).toISOString().slice(0, 10)}.csv`);
  showPasses();
  load();
  for (const listener of listeners) listener(currentRange());
}

async function load() {
  loading?.abort();
  const controller = new AbortController();
  loading = controller;
  const shown = { ...range };
  const count = Math.min(4000, Math.round(paneWidth()));
  try {
    const all = await Promise.all(panes.map((pane) => getJson('/api/columns', {
      channel: pane.channel.channel, from: shown.from, to: shown.to, columns: count,
    }, controller.signal)));
    panes.forEach((pane, i) => {
      pane.plot.setData(toPlotData(all[i], shown.to - shown.from, count), false);
      pane.plot.setScale('x', { min: range.from / 1000, max: range.to / 1000 });
    });
    const box = byId('history-panes');
    box.dataset.paints = String(Number(box.dataset.paints ?? 0) + 1);
    box.dataset.shown = `${shown.from}-${shown.to}`;
    if (!painted) {
      painted = true;
      performance.mark('chart-painted');
    }
    document.dispatchEvent(new CustomEvent('history-painted', { detail: shown }));
    showProblem(null);
  } catch (error) {
    if (error.name !== 'AbortError') showProblem(error);
  }
}

// The passes of the range, newest first.
async function showPasses() {
  loadingPasses?.abort();
  const controller = new AbortController();
  loadingPasses = controller;
  try {
    const passes = await getJson('/api/passes', { from: range.from, to: range.to }, controller.signal);
    const newest = passes.filter((p) => p.start).sort((a, b) => msOf(b.start) - msOf(a.start)).slice(0, MostPasses);
    fill(byId('history-passes'), newest.map((p) => el('li', {}, el('button', {
      type: 'button', class: 'pass', 'data-pass': String(p.id), onclick: () => showPass(p),
    }, `${utcText(msOf(p.start))} · ${p.station} · ${p.frames} frames`))));
  } catch (error) {
    if (error.name !== 'AbortError') showProblem(error);
  }
}

// extentMs: {from, to} of the archive's receptions.
export function startHistory(extentMs) {
  extent = extentMs;
  build();
  document.querySelectorAll('#history .toolbar button').forEach((button) => {
    button.addEventListener('click', () => {
      if (button.dataset.zoom) zoom(Number(button.dataset.zoom));
      else if (button.dataset.step) pan(Number(button.dataset.step));
      else showAll();
    });
  });
  byId('history-panes').addEventListener('keydown', (event) => {
    const keys = { '+': () => zoom(ZoomStep), '=': () => zoom(ZoomStep), '-': () => zoom(1 / ZoomStep),
      ArrowLeft: () => pan(-0.2), ArrowRight: () => pan(0.2), Home: showAll };
    if (keys[event.key]) {
      event.preventDefault();
      keys[event.key]();
    }
  });
  show({ ...extent });
}

// A new frame: the archive grew; a range that reaches its end follows it.
export function archiveGrew(timeMs) {
  const following = range.to >= extent.to;
  extent = { from: extent.from, to: Math.max(extent.to, timeMs + 1) };
  if (following) show({ from: range.from, to: extent.to });
}
