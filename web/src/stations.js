// The Stations view: each station's position, first and last heard, passes, frames and the frames
// no other station heard (what it adds to the network).
import { msOf } from './api.js';
import { byId, el, fill } from './dom.js';
import { numberText, utcText } from './format.js';

function position(station) {
  if (station.latitude === null || station.longitude === null) return '—';
  return `${numberText(station.latitude, 3)}°, ${numberText(station.longitude, 3)}°`;
}

// stations: /api/stations.
export function showStations(stations) {
  fill(byId('stations-table').tBodies[0], stations.map((s) => el('tr', { 'data-station': s.name },
    el('th', { scope: 'row' }, s.name), el('td', {}, position(s)),
    el('td', {}, utcText(msOf(s.first))), el('td', {}, utcText(msOf(s.last))),
    el('td', {}, String(s.passes)), el('td', {}, String(s.frames)), el('td', {}, String(s.heardOnlyHere)))));
}
