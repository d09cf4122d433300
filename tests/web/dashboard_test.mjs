// The dashboard as a reader sees it, in Debian's Chromium: values and last-heard times, the drawn
// chart, wheel zoom and its next request, a pass picked, a live submission, a hostile station name,
// a phone's width. Every wait is on a condition, with a generous cap.
//   node dashboard_test.mjs http://127.0.0.1:PORT   (WEB_FOLDER: where puppeteer-core is installed)
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { promisify } from 'node:util';
import { launchChromium } from './chromium.mjs';
import { newFrameHex } from './kiss_frame.mjs';

const base = process.argv[2];
const Cap = { timeout: 30_000 };
const Hostile = '<img src=x onerror=alert(1)>';

const api = async (path) => (await fetch(base + path)).json();

const steps = [];
const step = (name, run) => steps.push({ name, run });

const browser = await launchChromium();
const page = await browser.newPage();
const problems = [];
page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
// A file refused by the Content-Security-Policy or missing shows as a console error.
page.on('console', (message) => {
  if (message.type() === 'error') problems.push(`console: ${message.text()}`);
});
page.on('dialog', async (dialog) => {
  problems.push(`a dialog opened: ${dialog.message()}`);
  await dialog.dismiss();
});
const columnRequests = [];
page.on('request', (request) => {
  if (request.url().includes('/api/columns')) columnRequests.push(new URL(request.url()));
});
// The next /api/columns request after `before` requests.
async function nextColumnsRequest(before) {
  const until = Date.now() + Cap.timeout;
  while (columnRequests.length <= before) {
    if (Date.now() > until) throw new Error('no /api/columns request came');
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  const url = columnRequests[before];
  return { from: Number(url.searchParams.get('from')), to: Number(url.searchParams.get('to')) };
}
async function paints() {
  return page.$eval('#history-panes', (box) => Number(box.dataset.paints ?? 0));
}

await page.setViewport({ width: 1280, height: 900 });

step('the page comes with its safety headers and no cookie', async () => {
  const response = await page.goto(`${base}/`, { waitUntil: 'domcontentloaded' });
  const headers = response.headers();
  assert.equal(headers['content-security-policy'], "default-src 'self'");
  assert.equal(headers['x-content-type-options'], 'nosniff');
  assert.equal(headers['set-cookie'], undefined);
  assert.equal(headers['access-control-allow-origin'], undefined);
});

step('Now shows the newest frame\'s values and each station\'s last pass', async () => {
  const latest = await api('/api/latest');
  await page.waitForSelector('#now-values [data-channel="v1"]', Cap);
  const voltage = await page.$eval('#now-values [data-channel="v1"] dd', (dd) => dd.textContent);
  assert.equal(voltage, `${latest.v1.toFixed(3)} V`);
  const temperature = await page.$eval('#now-values [data-channel="v2"] dd', (dd) => dd.textContent);
  assert.equal(temperature, `${latest.v2.toFixed(1)} °C`);
  const heard = await page.$eval('#now-heard', (p) => p.textContent);
  assert.equal(heard, `Heard by: ${latest.stations.join(', ')}`);
  const time = await page.$eval('#now-time time', (t) => t.getAttribute('datetime'));
  assert.equal(Date.parse(time), Date.parse(latest.time));
  const passes = await api('/api/passes');
  for (const station of ['north', 'south']) {
    const lastEnd = new Date(Math.max(...passes.filter((p) => p.station === station).map((p) => Date.parse(p.end))));
    await page.waitForSelector(`#now-stations tr[data-station="${station}"]`, Cap);
    const text = await page.$eval(`#now-stations tr[data-station="${station}"] .last-heard`, (td) => td.textContent);
    const clock = lastEnd.toISOString().slice(11, 19);
    assert.ok(text.includes(clock) && text.includes(String(lastEnd.getUTCFullYear())) && text.endsWith('UTC'),
      `${station} last heard "${text}", expected ${lastEnd.toISOString()}`);
  }
});

step('History draws every pane', async () => {
  await page.click('nav a[href="#history"]');
  await page.waitForFunction(() => Number(document.querySelector('#history-panes').dataset.paints ?? 0) >= 1
    && document.querySelector('#history-panes').clientWidth > 0
    && document.querySelector('.pane canvas').width > 300, Cap);
  // Drawn after the pane took its width.
  await page.waitForFunction(() => document.querySelector('#history-panes').dataset.paints >= 2
    || document.querySelector('.pane canvas').width >= document.querySelector('#history-panes').clientWidth, Cap);
  const drawn = await page.$$eval('.pane canvas', (canvases) => canvases.map((canvas) => {
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let series = 0;
    for (let i = 0; i < pixels.length; i += 4) {
      if (Math.abs(pixels[i] - 31) < 40 && Math.abs(pixels[i + 1] - 111) < 40 && Math.abs(pixels[i + 2] - 178) < 40
        && pixels[i + 3] > 0) ++series;
    }
    return series;
  }));
  assert.equal(drawn.length, 3);
  for (const count of drawn) assert.ok(count > 100, `a pane drew ${count} pixels of its series`);
});

step('the wheel zooms around the pointer and asks for the new range', async () => {
  const before = columnRequests.length;
  const shown = await page.$eval('#history-panes', (box) => box.dataset.shown.split('-').map(Number));
  const over = await page.$('.pane .u-over');
  const box = await over.boundingBox();
  const at = 0.25;
  await page.mouse.move(box.x + box.width * at, box.y + box.height / 2);
  await page.mouse.wheel({ deltaY: -100 });
  const asked = await nextColumnsRequest(before);
  const span = shown[1] - shown[0];
  assert.ok(Math.abs((asked.to - asked.from) - span * 0.75) < span * 0.01, `asked ${asked.from}..${asked.to}`);
  const pointer = shown[0] + span * at;
  assert.ok(Math.abs(asked.from + (asked.to - asked.from) * at - pointer) < span * 0.01, 'the pointer\'s time stays under it');
});

step('the keyboard zooms the focused charts', async () => {
  const before = columnRequests.length;
  await page.focus('#history-panes');
  await page.keyboard.press('-');
  const asked = await nextColumnsRequest(before);
  assert.ok(asked.to > asked.from);
});

step('a pass picked from the list fills the panes', async () => {
  await page.click('nav a[href="#history"]');
  await page.click('button[data-all]');
  await page.waitForSelector('button.pass', Cap);
  const id = await page.$eval('button.pass', (b) => b.dataset.pass);
  const pass = (await api('/api/passes')).find((p) => String(p.id) === id);
  const before = columnRequests.length;
  const painted = await paints();
  await page.click(`button.pass[data-pass="${id}"]`);
  const asked = await nextColumnsRequest(before);
  const start = Date.parse(pass.start);
  const end = Date.parse(pass.end);
  assert.ok(asked.from <= start && asked.to >= end, `asked ${asked.from}..${asked.to} for ${start}..${end}`);
  assert.ok(asked.to - asked.from < (end - start) * 1.3 + 120_000, 'the pass fills the panes');
  await page.waitForFunction((n) => Number(document.querySelector('#history-panes').dataset.paints) > n, Cap, painted);
  const csv = await page.$eval('#history-csv', (a) => a.getAttribute('href'));
  const query = new URL(csv, base).searchParams;
  assert.equal(query.get('format'), 'csv');
  assert.equal(Date.parse(query.get('from')), asked.from);
  if (process.env.SCREENSHOT) {
    await page.click('button[data-all]');
    await page.waitForFunction((n) => Number(document.querySelector('#history-panes').dataset.paints) > n + 1, Cap, painted);
    const over = await (await page.$('.pane .u-over')).boundingBox();
    await page.mouse.move(over.x + over.width * 0.62, over.y + over.height / 2);
    await page.screenshot({ path: process.env.SCREENSHOT, fullPage: true });
  }
});

step('Frames lists the range a page at a time, with bytes and receptions', async () => {
  const [from, to] = await page.$eval('#history-panes', (box) => box.dataset.shown.split('-').map(Number));
  const expected = await api(`/api/frames?from=${from}&to=${to}&limit=100`);
  await page.click('nav a[href="#frames"]');
  await page.waitForFunction((n) => document.querySelectorAll('#frames-table tbody tr').length === n, Cap, expected.frames.length);
  const rows = await page.$$eval('#frames-table tbody tr', (trs) => trs.map((tr) => [...tr.cells].map((td) => td.textContent)));
  assert.ok(rows.length > 0);
  assert.equal(rows[0][6], expected.frames[0].hex);
  assert.equal(rows[0][5], String(expected.frames[0].length));
  for (const reception of expected.frames[0].receptions) assert.ok(rows[0][7].includes(reception.station), rows[0][7]);
  assert.equal(await page.$eval('#frames-next', (b) => b.disabled), expected.next === null);
});

step('a submitted frame appears live, and a hostile station name stays text', async () => {
  await page.click('nav a[href="#now"]');
  await page.waitForFunction(() => document.querySelector('#live-state').dataset.state === 'live', Cap);
  const timestamp = new Date().toISOString();
  const { stdout } = await promisify(execFile)('curl', ['-sS', '-w', ' %{http_code}', '-X', 'POST',
    '--data-urlencode', `source=${Hostile}`, '--data-urlencode', `timestamp=${timestamp}`,
    '--data-urlencode', `frame=${newFrameHex(process.env.SAMPLE_LOG, 'WB')}`,
    '--data-urlencode', 'latitude=50.1', '--data-urlencode', 'longitude=14.4', `${base}/api/telemetry/`]);
  assert.match(stdout, / 201$/);
  await page.waitForFunction((t) => Date.parse(document.querySelector('#now-time time')?.getAttribute('datetime')) === Date.parse(t), Cap, timestamp);
  assert.equal(await page.$eval('#now-heard', (p) => p.textContent), `Heard by: ${Hostile}`);
  assert.match(await page.$eval('#now-values .message dd', (dd) => dd.textContent), /TUVRAK-1 WB/);
  await page.click('nav a[href="#stations"]');
  const station = `#stations-table tr[data-station="${Hostile.replace(/"/g, '\\"')}"]`;
  const row = `${station} th`;
  await page.waitForSelector(row, Cap);
  assert.equal(await page.$eval(row, (th) => th.textContent), Hostile);
  // Its one frame no other station heard.
  assert.equal(await page.$eval(`${station} td:last-child`, (td) => td.textContent), '1');
  assert.equal(await page.$$eval('main img', (images) => images.length), 0);
  assert.deepEqual(problems, []);
});

step('after a server restart the page follows the stream again', async () => {
  const work = process.env.SERVER_WORK;
  const stopped = Number(readFileSync(`${work}/pid`, 'utf8'));
  process.kill(stopped, 'SIGTERM');
  await page.waitForFunction(() => document.querySelector('#live-state').dataset.state === 'away', Cap);
  // A stopping server still answers on the connections it has: only once it is gone does a
  // healthy answer come from the new one.
  const gone = () => {
    try {
      return readFileSync(`/proc/${stopped}/stat`, 'utf8').split(') ')[1].startsWith('Z');
    } catch {
      return true;
    }
  };
  for (const until = Date.now() + Cap.timeout; !gone();) {
    if (Date.now() > until) throw new Error('the server did not stop');
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  // The port is taken again as soon as the stopped server has let it go: a start that cannot
  // listen yet ends, and the next one tries.
  const until = Date.now() + Cap.timeout;
  let server = null;
  let ended = true;
  while (!(await fetch(`${base}/health`).then((r) => r.ok, () => false))) {
    if (Date.now() > until) throw new Error('the server did not start again');
    if (ended) {
      ended = false;
      server = spawn(process.env.SERVER, ['--archive', process.env.SERVER_ARCHIVE, '--listen', `127.0.0.1:${new URL(base).port}`],
        { env: { ...process.env, XDG_CONFIG_HOME: `${work}/config` }, stdio: 'ignore' });
      server.on('exit', () => { ended = true; });
      writeFileSync(`${work}/pid`, String(server.pid));
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  server?.unref();
  await page.waitForFunction(() => document.querySelector('#live-state').dataset.state === 'live', Cap);
  const timestamp = new Date().toISOString();
  const answer = await fetch(`${base}/api/telemetry/`, { method: 'POST', body: new URLSearchParams({
    source: 'north', timestamp, frame: newFrameHex(process.env.SAMPLE_LOG, 'RS') }) });
  assert.equal(answer.status, 201);
  await page.waitForFunction((t) => Date.parse(document.querySelector('#now-time time')?.getAttribute('datetime')) === Date.parse(t), Cap, timestamp);
});

step('at 375 px wide nothing overflows', async () => {
  await page.setViewport({ width: 375, height: 740 });
  for (const view of ['now', 'history', 'frames', 'stations']) {
    await page.click(`nav a[href="#${view}"]`);
    await page.waitForFunction((v) => !document.getElementById(v).hidden, Cap, view);
    // The panes take the new width before they are measured.
    await page.waitForFunction(() => [...document.querySelectorAll('.pane canvas')].every((c) => c.getBoundingClientRect().width <= 375), Cap);
    const overflow = await page.evaluate(() => {
      const width = document.documentElement.clientWidth;
      const wide = [...document.querySelectorAll('body *')].filter((e) => {
        if (e.closest('.scroll') && !e.classList.contains('scroll')) return false;
        const box = e.getBoundingClientRect();
        return box.width > 0 && (box.right > width + 0.5 || box.left < -0.5);
      });
      return { scroll: document.documentElement.scrollWidth, width, wide: wide.slice(0, 5).map((e) => e.outerHTML.slice(0, 80)) };
    });
    assert.ok(overflow.scroll <= overflow.width && overflow.wide.length === 0, `${view}: ${JSON.stringify(overflow)}`);
    if (view === 'history') {
      // The panes use the phone's width.
      await page.waitForFunction(() => {
        const box = document.querySelector('#history-panes').clientWidth;
        return box >= 300 && [...document.querySelectorAll('.pane canvas')].every((c) => c.getBoundingClientRect().width >= box * 0.9);
      }, Cap);
    }
  }
});

let failed = 0;
for (const { name, run } of steps) {
  try {
    await run();
    console.log(`ok   ${name}`);
  } catch (error) {
    ++failed;
    console.log(`FAIL ${name}\n     ${error.stack ?? error}`);
  }
}
await browser.close();
console.log(`${steps.length - failed} of ${steps.length} passed`);
process.exit(failed ? 1 : 0);
