// The dashboard: loads what the views show, follows the live stream, switches views by the address's #.
import './style.css';
import { getJson, isoUtc, msOf } from './api.js';
import { byId, showProblem } from './dom.js';
import { framesRange, showFramesPage, startFrames } from './frames.js';
import { archiveGrew, onRangeChange, startHistory } from './history.js';
import { listenLive } from './live.js';
import { latestTime, showAge, showLatest, showStationsToday } from './now.js';
import { showStations } from './stations.js';
import { startOfUtcDay } from './format.js';

const Views = ['now', 'history', 'frames', 'stations'];
const RefreshMs = 1000;
const NewestPassesSpanMs = 86_400_000;
let stations = [];
let refreshing = null;

function showView() {
  const wanted = location.hash.slice(1);
  const view = Views.includes(wanted) ? wanted : 'now';
  for (const name of Views) byId(name).hidden = name !== view;
  document.querySelectorAll('nav a').forEach((a) => {
    if (a.hash === `#${view}`) a.setAttribute('aria-current', 'page');
    else a.removeAttribute('aria-current');
  });
  if (view === 'frames') showFramesPage();
}

// The stations' summaries, then the passes of the current UTC day and of the last day heard.
async function readSummaries() {
  stations = await getJson('/api/stations');
  const lastHeard = Math.max(...stations.map((s) => msOf(s.last)).filter(Number.isFinite));
  const now = Date.now();
  const from = Math.min(startOfUtcDay(now), Number.isFinite(lastHeard) ? lastHeard - NewestPassesSpanMs : now);
  const passes = await getJson('/api/passes', { from: isoUtc(from) });
  showStationsToday(stations, passes, now);
  showStations(stations);
}

// Frames come in bursts: the summaries are read again at most once a second.
function refreshSoon(timeMs) {
  if (refreshing) return;
  refreshing = setTimeout(async () => {
    refreshing = null;
    try {
      await readSummaries();
      archiveGrew(timeMs);
    } catch (error) {
      showProblem(error);
    }
  }, RefreshMs);
}

async function start() {
  window.addEventListener('hashchange', showView);
  showView();
  startFrames();
  onRangeChange((range) => {
    framesRange(range);
    if (!byId('frames').hidden) showFramesPage();
  });
  try {
    const [latest] = await Promise.all([getJson('/api/latest'), readSummaries()]);
    showLatest(latest);
    const starts = stations.map((s) => msOf(s.first)).filter(Number.isFinite);
    const end = Number.isFinite(latestTime()) ? latestTime() + 1 : Date.now();
    const from = starts.length ? Math.min(...starts) : end - 86_400_000;
    startHistory({ from, to: Math.max(end, from + 1) });
  } catch (error) {
    showProblem(error);
  }
  listenLive((frame) => {
    const timeMs = msOf(frame.time);
    if (!(timeMs < latestTime())) showLatest(frame);
    refreshSoon(timeMs);
  });
  setInterval(showAge, RefreshMs);
}

start();
