// Five runs, each in a fresh browser context: the first painted chart after navigation (the page's
// own performance mark against the navigation's start), ZoomSteps wheel steps to repainted panes,
// LiveFrames submissions to the page showing them. Yardsticks in the same run: the zoom's three
// /api/columns reads fetched alone, and each submission's own answer (its commit). Prints each run
// and the spread.
//   node web_dashboard_bench.mjs http://127.0.0.1:PORT   (WEB_FOLDER, SAMPLE_LOG as the browser test's)
import { launchChromium } from '../tests/web/chromium.mjs';
import { newFrameHex } from '../tests/web/kiss_frame.mjs';

const base = process.argv[2];
const Runs = 5;
const ZoomSteps = 40;
const LiveFrames = 40;
const Cap = { timeout: 60_000 };

const quantile = (values, q) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil(q * sorted.length) - 1)];
};
const ms = (v) => v.toFixed(1);

// One wheel step over the first pane, from the event to the panes drawn with the new range's data
// (the frame after the page's "history-painted").
async function zoomStep(page, deltaY, at) {
  return page.evaluate((dy, x) => new Promise((resolve) => {
    const over = document.querySelector('.pane .u-over');
    const box = over.getBoundingClientRect();
    const start = performance.now();
    document.addEventListener('history-painted', () => {
      requestAnimationFrame(() => resolve(performance.now() - start));
    }, { once: true });
    over.dispatchEvent(new WheelEvent('wheel', {
      deltaY: dy, clientX: box.left + box.width * x, clientY: box.top + box.height / 2, bubbles: true, cancelable: true,
    }));
  }), deltaY, at);
}

// The reads of one zoom step alone: the three panes' /api/columns of the range shown, fetched at once.
async function readsAlone(page) {
  return page.evaluate(async () => {
    const [from, to] = document.querySelector('#history-panes').dataset.shown.split('-');
    const columns = Math.round(document.querySelector('#history-panes').clientWidth);
    const start = performance.now();
    await Promise.all([1, 2, 3].map((c) => fetch(`/api/columns?channel=${c}&from=${from}&to=${to}&columns=${columns}`)
      .then((r) => r.json())));
    return performance.now() - start;
  });
}

// One submission, from just before the POST to the frame's time shown in the Now view; and to its answer.
async function liveFrame(page, index, station) {
  const timestamp = new Date(Date.now() - (LiveFrames - index)).toISOString();
  // The observer is in place before the frame is sent.
  await page.evaluate((t) => {
    window.benchShown = new Promise((resolve) => {
      const observer = new MutationObserver(() => {
        if (Date.parse(document.querySelector('#now-time time')?.getAttribute('datetime')) === Date.parse(t)) {
          observer.disconnect();
          requestAnimationFrame(() => resolve(Date.now()));
        }
      });
      observer.observe(document.getElementById('now'), { subtree: true, childList: true, characterData: true });
    });
  }, timestamp);
  const shown = page.evaluate(() => window.benchShown);
  const sent = Date.now();
  // A station of the run's own and a message of the frame's own: each is a new reception, an event.
  const text = index.toString(36).padStart(2, '0').toUpperCase();
  const body = new URLSearchParams({ source: station, timestamp, frame: newFrameHex(process.env.SAMPLE_LOG, text) });
  const answer = await fetch(`${base}/api/telemetry/`, { method: 'POST', body });
  const answered = Date.now() - sent;
  if (answer.status !== 201) throw new Error(`submission answered ${answer.status} ${await answer.text()}`);
  return { shown: (await shown) - sent, answered };
}

const browser = await launchChromium();
const results = [];
for (let run = 1; run <= Runs; ++run) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1280, height: 900 });
  await page.goto(`${base}/#history`, { waitUntil: 'domcontentloaded' });
  await page.waitForFunction(() => performance.getEntriesByName('chart-painted').length > 0, Cap);
  const firstPaint = await page.evaluate(() => performance.getEntriesByName('chart-painted')[0].startTime);
  const zooms = [];
  const reads = [];
  for (let i = 0; i < ZoomSteps; ++i) {
    zooms.push(await zoomStep(page, i < ZoomSteps / 2 ? -100 : 100, 0.2 + 0.6 * ((i * 7) % 10) / 10));
    reads.push(await readsAlone(page));
  }
  await page.goto(`${base}/#now`, { waitUntil: 'domcontentloaded' });
  await page.waitForFunction(() => document.querySelector('#live-state').dataset.state === 'live', Cap);
  const lives = [];
  const station = `bench-${Date.now().toString(36)}`;
  for (let i = 0; i < LiveFrames; ++i) lives.push(await liveFrame(page, i, station));
  const shown = lives.map((l) => l.shown);
  const answered = lives.map((l) => l.answered);
  results.push({ firstPaint, zoomP50: quantile(zooms, 0.5), zoomP99: quantile(zooms, 0.99), readsP99: quantile(reads, 0.99),
    liveP50: quantile(shown, 0.5), liveP99: quantile(shown, 0.99), answerP99: quantile(answered, 0.99) });
  const r = results.at(-1);
  console.log(`run ${run}: first chart ${ms(r.firstPaint)} ms; zoom step p50 ${ms(r.zoomP50)} p99 ${ms(r.zoomP99)} ms`
    + ` (its reads alone p99 ${ms(r.readsP99)}); live frame p50 ${ms(r.liveP50)} p99 ${ms(r.liveP99)} ms`
    + ` (the POST's answer p99 ${ms(r.answerP99)})`);
  await context.close();
}
await browser.close();
for (const key of ['firstPaint', 'zoomP99', 'readsP99', 'liveP99', 'answerP99']) {
  const values = results.map((r) => r[key]);
  console.log(`${key}: ${ms(Math.min(...values))}–${ms(Math.max(...values))} ms (median ${ms(quantile(values, 0.5))})`);
}
