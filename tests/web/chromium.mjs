// Debian's Chromium, headless, driven by puppeteer-core from the dashboard's locked packages
// (WEB_FOLDER): no browser is downloaded. As root it runs without its sandbox.
import { createRequire } from 'node:module';
import { resolve } from 'node:path';

export async function launchChromium() {
  const require = createRequire(resolve(process.env.WEB_FOLDER, 'package.json'));
  const puppeteer = require('puppeteer-core');
  return puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-dev-shm-usage', '--lang=en-US'],
  });
}
