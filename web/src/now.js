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

// stations: /api/stations; passes: /api/passes of the current UTC day at least (and the newest).
export function showStationsToday(stations, passes, nowMs) {
  const dayStart = startOfUtcDay(nowMs);
  const today = new Map(stations.map((s) => [s.name, { frames: 0, passes: 0 }]));
  for (const pass of passes) {
    const row = today.get(pass.station);
    if (row && msOf(pass.end) >= dayStart) {
      row.frames += pass.frames;
      row.passes += 1;
    }
  }
  const rows = stations.map((s) => el('tr', { 'data-station': s.name }, el('th', { scope: 'row' }, s.name),
    el('td', { class: 'last-heard' }, utcText(msOf(s.last))),
    el('td', {}, String(today.get(s.name).frames)), el('td', {}, String(today.get(s.name).passes))));
  fill(byId('now-stations').tBodies[0], rows);
  const newest = passes.filter((p) => p.start).sort((a, b) => msOf(b.start) - msOf(a.start)).slice(0, NewestPasses);
  fill(byId('now-passes'), newest.map((p) =>
    el('li', {}, `${utcText(msOf(p.start))} · ${p.station} · ${p.frames} frames`)));
}
