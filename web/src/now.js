// The Now view: the newest frame's values, the stations of the current UTC day, the newest passes.
import { msOf } from './api.js';
import { channels, withUnit } from './channels.js';
import { byId, el, fill } from './dom.js';
import { ageText, numberText, startOfUtcDay, utcText } from './format.js';

const NewestPasses = 8;
let latestMs = NaN;

export function showLatest(frame) {
  if (!frame || !frame.time) {
    byId('now-time').textContent = 'The archive holds no frame yet.';
    return;
  }
  latestMs = msOf(frame.time);
  const rows = [];
  for (const c of channels) {
    rows.push(el('div', { class: 'value', 'data-channel': c.key },
      el('dt', {}, c.name), el('dd', {}, withUnit(numberText(frame[c.key], c.digits), c.unit))));
  }
  rows.push(el('div', { class: 'value message' }, el('dt', {}, 'Message'), el('dd', {}, frame.message || '—')));
  fill(byId('now-values'), rows);
  const heard = frame.stations ?? (frame.station ? [frame.station] : []);
  byId('now-heard').textContent = `Heard by: ${heard.join(', ') || '—'}`;
  showAge();
}

export function latestTime() {
  return latestMs;
}

// The age keeps counting between frames.
export function showAge() {
  if (!Number.isFinite(latestMs)) return;
  const time = byId('now-time');
  fill(time, [el('time', { datetime: new Date(latestMs).toISOString() }, utcText(latestMs)),
    ` (${ageText(latestMs, Date.now())})`]);
}

// passes: every pass of the archive, as /api/passes gives them.
export function showStationsToday(passes, nowMs) {
  const dayStart = startOfUtcDay(nowMs);
  const byStation = new Map();
  for (const pass of passes) {
    const row = byStation.get(pass.station) ?? { last: NaN, frames: 0, passes: 0 };
    const end = msOf(pass.end);
    if (!(end <= row.last)) row.last = end;
    if (end >= dayStart) {
      row.frames += pass.frames;
      row.passes += 1;
    }
    byStation.set(pass.station, row);
  }
  const rows = [...byStation].sort(([a], [b]) => a.localeCompare(b)).map(([station, row]) =>
    el('tr', { 'data-station': station }, el('th', { scope: 'row' }, station),
      el('td', { class: 'last-heard' }, utcText(row.last)),
      el('td', {}, String(row.frames)), el('td', {}, String(row.passes))));
  fill(byId('now-stations').tBodies[0], rows);
  const newest = passes.filter((p) => p.start).sort((a, b) => msOf(b.start) - msOf(a.start)).slice(0, NewestPasses);
  fill(byId('now-passes'), newest.map((p) =>
    el('li', {}, `${utcText(msOf(p.start))} · ${p.station} · ${p.frames} frames`)));
}
