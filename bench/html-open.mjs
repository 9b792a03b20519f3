// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// How long an --html page takes to open to its first view in Debian's
// Chromium, headless: the median of RUNS fresh opens, in milliseconds, from
// the start of navigation to the page's own mark of its first view drawn
// (`data-first-view` on <html>, set once the header, the cases and the
// timeline are on the page and laid out).
//
//   node bench/html-open.mjs PAGE.html [RUNS]
//
// playwright-core comes from the browser test's folder, where ./run puts it.

import { existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const [page, runsArg] = process.argv.slice(2);
if (!page) {
  console.error('usage: node bench/html-open.mjs PAGE.html [RUNS]');
  process.exit(2);
}
const runs = Number(runsArg || 5);
const here = path.dirname(fileURLToPath(import.meta.url));
const { chromium } = createRequire(path.join(here, '../tests/host/report/browser/package.json'))('playwright-core');
const browserPath = ['/usr/bin/chromium', '/usr/bin/chromium-browser'].find(p => existsSync(p));
if (!browserPath) {
  console.error('html-open.mjs: no Chromium (Debian\'s package chromium)');
  process.exit(1);
}

const browser = await chromium.launch({ executablePath: browserPath, headless: true, args: ['--disable-gpu'] });
const times = [];
try {
  for (let i = 0; i < runs; ++i) {
    const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
    const tab = await context.newPage();
    const errors = [];
    tab.on('pageerror', e => errors.push(e.message));
    await tab.goto(pathToFileURL(path.resolve(page)).href, { waitUntil: 'commit' });
    await tab.waitForFunction(() => document.documentElement.dataset.firstView, null, { timeout: 120000, polling: 20 });
    times.push(Number(await tab.evaluate(() => document.documentElement.dataset.firstView)));
    if (errors.length) throw new Error('the page failed: ' + errors.join('; '));
    await context.close();
  }
} finally {
  await browser.close();
}
times.sort((a, b) => a - b);
console.log(times[Math.floor(times.length / 2)]);
