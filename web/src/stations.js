// The Stations view: each station's position, first and last heard, passes and frames.
import { msOf } from './api.js';
import { byId, el, fill } from './dom.js';
import { numberText, utcText } from './format.js';

function position(station) {
  if (station.latitude === null || station.longitude === null) return '—';
  return `${numberText(station.latitude, 3)}°, ${numberText(station.longitude, 3)}°`;
}

export function showStations(stations, passes) {
  const heard = new Map(stations.map((s) => [s.name, { first: NaN, last: NaN, passes: 0, frames: 0 }]));
  for (const pass of passes) {
    const row = heard.get(pass.station);
    if (!row) continue;
    const start = msOf(pass.start);
    const end = msOf(pass.end);
    if (!(start >= row.first)) row.first = start;
    if (!(end <= row.last)) row.last = end;
    row.passes += 1;
    row.frames += pass.frames;
  }
  fill(byId('stations-table').tBodies[0], stations.map((s) => {
    const row = heard.get(s.name);
    return el('tr', { 'data-station': s.name }, el('th', { scope: 'row' }, s.name), el('td', {}, position(s)),
      el('td', {}, utcText(row.first)), el('td', {}, utcText(row.last)),
      el('td', {}, String(row.passes)), el('td', {}, String(row.frames)));
  }));
}
