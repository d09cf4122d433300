// The Frames view: the History's range a page at a time.
import { getJson, isoUtc, msOf } from './api.js';
import { channels, withUnit } from './channels.js';
import { byId, el, fill, showProblem } from './dom.js';
import { numberText, utcText } from './format.js';

const PageSize = 100;
let range = null;
let pageStart = null;
let nextStart = null;

export function framesRange(next) {
  range = next;
  pageStart = next.from;
}

export async function showFramesPage(from = pageStart) {
  if (!range) return;
  pageStart = from;
  try {
    const page = await getJson('/api/frames', { from: isoUtc(from), to: isoUtc(range.to), limit: PageSize });
    fill(byId('frames-table').tBodies[0], page.frames.map((f) => el('tr', {},
      el('td', {}, utcText(msOf(f.time))),
      ...channels.map((c) => el('td', { class: 'number' }, withUnit(numberText(f[c.key], c.digits), c.unit))),
      el('td', {}, f.message || ''),
      el('td', {}, String(f.length)),
      el('td', { class: 'bytes' }, f.hex),
      el('td', {}, ...f.receptions.map((r) => el('div', {}, `${r.station} ${r.time ? utcText(msOf(r.time)) : '(no time)'}`))))));
    nextStart = page.next ? msOf(page.next) : null;
    byId('frames-next').disabled = nextStart === null;
    byId('frames-page').textContent = page.frames.length
      ? `${page.frames.length} frames from ${utcText(msOf(page.frames[0].time))}`
      : 'No frame in this range.';
    showProblem(null);
  } catch (error) {
    showProblem(error);
  }
}

export function startFrames() {
  byId('frames-first').addEventListener('click', () => showFramesPage(range?.from));
  byId('frames-next').addEventListener('click', () => nextStart !== null && showFramesPage(nextStart));
}
