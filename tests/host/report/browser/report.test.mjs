// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// aux-host's --html pages as a user sees them: runs made here (a failing
// scenario, a failing picture, a run ended by SIGTERM) opened from disk in
// Debian's Chromium, headless, and read from the page's DOM.
//
//   node report.test.mjs AUX_HOST WORK_DIR SCREENSHOT.png
//
// Exits 77 (ctest's skip) when there is no Chromium or no playwright-core.

import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const SKIP = 77;
const [auxHost, workDir, screenshot] = process.argv.slice(2).map(a => path.resolve(a));
if (!auxHost || !workDir || !screenshot) {
  console.error('usage: node report.test.mjs AUX_HOST WORK_DIR SCREENSHOT.png');
  process.exit(2);
}

function onPath(names) {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of names) {
      const candidate = path.join(dir, name);
      if (dir && existsSync(candidate)) return candidate;
    }
  }
  return null;
}

const browserPath = onPath(['chromium', 'chromium-browser']);
if (!browserPath) {
  console.log('SKIP: no Chromium on PATH (Debian\'s package chromium; ./run test installs it)');
  process.exit(SKIP);
}
let chromium;
try {
  ({ chromium } = createRequire(import.meta.url)('playwright-core'));
} catch (e) {
  console.log('SKIP: playwright-core is not installed beside this script (./run test runs npm ci for it)');
  process.exit(SKIP);
}

let failures = 0;
function check(ok, what) {
  console.log((ok ? 'ok    ' : 'FAIL  ') + what);
  if (!ok) ++failures;
}

// aux-host as its users start it; resolves with its exit status.
function run(args, { whenWritten } = {}) {
  return new Promise((resolve, reject) => {
    const child = spawn(auxHost, args, {
      cwd: workDir,
      env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' },
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    let output = '';
    child.stdout.on('data', d => { output += d; });
    child.stderr.on('data', d => { output += d; });
    const deadline = setTimeout(() => { child.kill('SIGKILL'); reject(new Error('aux-host did not end: ' + output)); }, 45000);
    let poll = null;
    if (whenWritten) {
      // Ends the run once the file holds what the run should have got to.
      poll = setInterval(() => {
        const { file, text } = whenWritten;
        if (existsSync(file) && readFileSync(file, 'utf8').includes(text)) {
          clearInterval(poll);
          child.kill('SIGTERM');
        }
      }, 50);
    }
    child.on('error', reject);
    child.on('close', (code, signal) => {
      clearTimeout(deadline);
      if (poll) clearInterval(poll);
      resolve({ code: code === null ? 128 + os.constants.signals[signal] : code, output });
    });
  });
}

function junitCounts(file) {
  const xml = readFileSync(file, 'utf8');
  const m = /<testsuites\b([^>]*)>/.exec(xml) || /<testsuites\b([^>]*)\/>/.exec(xml);
  const attribute = name => Number((new RegExp('\\b' + name + '="(\\d+)"').exec(m[1]) || [0, 0])[1]);
  return { tests: attribute('tests'), failures: attribute('failures'), errors: attribute('errors'), skipped: attribute('skipped') };
}

const unescapeXml = text => text.replace(/&quot;/g, '"').replace(/&apos;/g, "'").replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&amp;/g, '&');

// Every case's system-out in a JUnit file, by the case's name.
function junitOutputs(file) {
  const outputs = {};
  for (const m of readFileSync(file, 'utf8').matchAll(/<testcase name="([^"]*)"[^>]*?(?:\/>|>([\s\S]*?)<\/testcase>)/g)) {
    const out = /<system-out>([\s\S]*?)<\/system-out>/.exec(m[2] || '');
    outputs[unescapeXml(m[1])] = out ? unescapeXml(out[1]) : '';
  }
  return outputs;
}

// Every case's output on the page, by the case's name: each entry opened,
// its body made, and the output read from it.
async function pageOutputs(page) {
  return page.$$eval('details.case', entries => Promise.all(entries.map(entry => new Promise(resolve => {
    const read = () => {
      const out = entry.querySelector(':scope > details > pre');
      resolve([entry.querySelector('summary').textContent.replace(/^\S+ /, ''), out ? out.textContent : '']);
    };
    if (entry.open) read();
    else {
      entry.addEventListener('toggle', read, { once: true });
      entry.open = true;
    }
  })))).then(Object.fromEntries);
}

// The output of every case on the page is its system-out in the JUnit.
async function checkOutputs(page, xml, what) {
  const junit = junitOutputs(file(xml));
  const shown = await pageOutputs(page);
  const differ = Object.keys(junit).filter(name => shown[name] !== junit[name]);
  check(Object.keys(junit).length > 0 && Object.keys(junit).length === Object.keys(shown).length && differ.length === 0,
    what + ': every case\'s output is its system-out (' + Object.keys(junit).length + ' cases' +
    (differ.length ? '; differ: ' + JSON.stringify(differ.map(n => [n, (shown[n] || '').slice(0, 120), junit[n].slice(0, 120)])) : '') + ')');
  return { junit, shown };
}

rmSync(workDir, { recursive: true, force: true });
mkdirSync(workDir, { recursive: true });
const file = name => path.join(workDir, name);

// A failing expectation, and one whose text would be markup if the page took it for some.
writeFileSync(file('fail.scenario'), [
  '  0 settle',
  '  0 expect read 0',
  '100 aux 1',
  '100 settle',
  '100 expect read 5',
  '200 expect platform-log "</script><b id=injected>x</b>"',
  '',
].join('\n'));
const failed = await run(['--scenario', 'fail.scenario', '--fast', '--html', 'fail.html', '--junit', 'fail.xml', '--timeline', 'fail.jsonl']);
check(failed.code === 1, 'a failing scenario ends with 1 (was ' + failed.code + ')');

// A case whose output outgrows what a case keeps of it (256 K characters,
// once past twice that), between two that keep all of theirs.
const flips = Array.from({ length: 1500 }, (_, i) => '0 aux ' + (i % 2 ? 0 : 1));
writeFileSync(file('long-output.scenario'), ['0 settle', '0 aux 1', '0 settle', '0 expect read 1', ...flips, '0 settle',
  '0 expect read 0', '0 aux 1', '0 settle', '0 expect read 1', ''].join('\n'));
const longOutput = await run(['--scenario', 'long-output.scenario', '--fast', '--html', 'long-output.html', '--junit', 'long-output.xml']);
check(longOutput.code === 0, 'the scenario of a long output passes (was ' + longOutput.code + ')');

// A picture check that fails: the reference of AUX disconnected, the frame of AUX connected.
writeFileSync(file('reference.scenario'), '0 settle\n0 expect picture screen.png\n');
writeFileSync(file('picture.scenario'), '0 settle\n10 aux 1\n10 settle\n10 expect picture screen.png\n');
const reference = await run(['--scenario', 'reference.scenario', '--gui', '--no-panel', '--update-pictures', '--screenshot', 'ref-end.png']);
check(reference.code === 0, 'the reference picture is written (' + reference.code + ')');
const picture = await run(['--scenario', 'picture.scenario', '--gui', '--no-panel', '--screenshot', 'end.png', '--html', 'picture.html', '--junit', 'picture.xml']);
check(picture.code === 1, 'a picture that differs fails the run (was ' + picture.code + ')');

// Qt Quick tests under --test: one function passes, one fails with a message.
writeFileSync(file('tst_flow.qml'), [
  'import QtQuick 2.15',
  'import QtTest 1.2',
  'TestCase {',
  '    name: "Flow"',
  '    function test_passes() { compare(auxCtrl.auxConnectState, 0) }',
  '    function test_fails() { compare(1 + 1, 3, "one and one") }',
  '}',
  '',
].join('\n'));
const quick = await run(['--test', 'tst_flow.qml', '--html', 'quick.html', '--junit', 'quick.xml']);
check(quick.code === 1, 'a failing test function ends --test with 1 (was ' + quick.code + ')');

// A run ended by SIGTERM while its next step is a minute away.
writeFileSync(file('long.scenario'), '0 settle\n0 expect read 0\n60000 expect read 0\n');
const ended = await run(['--scenario', 'long.scenario', '--html', 'long.html', '--junit', 'long.xml'],
  { whenWritten: { file: file('long.html'), text: '"t":"case"' } });
check(ended.code === 143, 'SIGTERM ends the run with 143 (was ' + ended.code + ')');

const profile = mkdtempSync(path.join(os.tmpdir(), 'aux-report-chromium-'));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: browserPath,
  headless: true,
  viewport: { width: 1280, height: 900 },
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
});

// Opens a report; every console error and every request that leaves the
// file is noted against it.
async function open(name) {
  const page = await context.newPage();
  const problems = [];
  page.on('console', m => { if (m.type() === 'error') problems.push('console: ' + m.text()); });
  page.on('pageerror', e => problems.push('page error: ' + e.message));
  page.on('request', r => { if (!/^(file|data):/.test(r.url())) problems.push('request: ' + r.url()); });
  await page.goto(pathToFileURL(file(name)).href);
  await page.waitForSelector('#verdict');
  return { page, problems };
}

async function pageCounts(page) {
  return page.evaluate(() => Object.fromEntries(['tests', 'failures', 'errors', 'skipped']
    .map(k => [k, Number(document.getElementById('count-' + k).textContent)])));
}

try {
  {
    const { page, problems } = await open('fail.html');
    const counts = await pageCounts(page);
    const junit = junitCounts(file('fail.xml'));
    check(JSON.stringify(counts) === JSON.stringify(junit), 'the counts are the JUnit\'s: ' + JSON.stringify(counts) + ' / ' + JSON.stringify(junit));
    check(await page.textContent('#verdict') === 'failed', 'the verdict is failed');
    check((await page.textContent('#info-exit-status')).startsWith('1: a check failed'), 'the exit status and its meaning');
    check(!(await page.$('#banner')), 'a run that ended by itself has no banner');

    // The failed entry comes first, and a click on it marks its step on the timeline.
    const first = await page.$eval('details.case', d => d.dataset.outcome);
    check(first === 'failed', 'a failed case comes first (was ' + first + ')');
    const entry = page.locator('details.case[data-outcome=failed]', { hasText: 'expect read 5' });
    await entry.locator('summary').first().click();
    const fields = await entry.locator('dl.fields').textContent();
    check(fields.includes('fail.scenario:5') && fields.includes('expected') && fields.includes('seen'), 'the entry has file:line, expected and seen: ' + fields);
    // The step's moment from the JSON timeline, which the page was not given.
    const stepMs = readFileSync(file('fail.jsonl'), 'utf8').trim().split('\n').map(l => JSON.parse(l))
      .filter(e => e.source === 'scenario' && e.text === 'expect read 5').map(e => e.ms)[0];
    const markMs = await page.getAttribute('#timeline-mark', 'data-ms');
    check(stepMs !== undefined && Number(markMs) === stepMs, 'the mark is at the step\'s time: ' + markMs + ' / ' + stepMs);
    const marked = await page.$$eval('#timeline .ev.marked', nodes => nodes.map(n => [Number(n.dataset.ms), n.textContent]));
    check(marked.length === 1 && marked[0][0] === stepMs && marked[0][1].includes('expect read 5'), 'the step\'s own event is marked: ' + JSON.stringify(marked));

    // What the plugin and the platform wrote during the case, as the JUnit has it.
    const xml = readFileSync(file('fail.xml'), 'utf8');
    const junitOut = (/<testcase name="5: expect read 5"[^>]*>[\s\S]*?<system-out>([\s\S]*?)<\/system-out>/.exec(xml) || [null, null])[1];
    const unescaped = junitOut === null ? null : unescapeXml(junitOut);
    const pageOut = await entry.locator('details > pre').first().textContent();
    check(unescaped !== null && unescaped.length > 0 && pageOut === unescaped, 'the case\'s output is the JUnit\'s system-out: ' + JSON.stringify(pageOut).slice(0, 200));

    // A click on the notification lights up what the JSON timeline says it
    // caused: its records on app-common's thread, the hand-over, what QML heard.
    const timeline = readFileSync(file('fail.jsonl'), 'utf8').trim().split('\n').map(l => JSON.parse(l));
    const notify = timeline.find(e => e.source === 'app-common' && e.text === 'notify status 1');
    const title = e => e.ms + ' ms  ' + e.source + '  ' + e.text;
    const caused = timeline.filter(e => notify && e.cause === notify.cause && e !== notify).map(title).sort();
    check(caused.some(t => t.includes('qml  auxConnectStateChanged(1)')) && caused.some(t => t.includes('updateAUXConnectState() ')),
      'the JSON timeline links the notification to its hand-over and signal: ' + JSON.stringify(caused));
    const own = page.locator('#timeline .ev', { hasText: notify ? title(notify) : 'no notification' });
    await own.dispatchEvent('click');
    const lit = await page.$$eval('#timeline .ev.related', nodes => nodes.map(n => n.textContent).sort());
    check(JSON.stringify(lit) === JSON.stringify(caused), 'the notification lights up what it caused, and nothing else: ' + JSON.stringify(lit));
    const markedNow = await page.$$eval('#timeline .ev.marked', nodes => nodes.map(n => n.textContent));
    check(markedNow.length === 1 && markedNow[0] === title(notify), 'the notification itself is marked: ' + JSON.stringify(markedNow));
    // A click on what it caused lights up the same cause; an event of none, nothing.
    await page.locator('#timeline .ev', { hasText: 'qml  auxConnectStateChanged(1)' }).first().dispatchEvent('click');
    const fromSignal = await page.$$eval('#timeline .ev.related, #timeline .ev.marked', nodes => nodes.map(n => n.textContent).sort());
    check(JSON.stringify(fromSignal) === JSON.stringify([...caused, title(notify)].sort()), 'the signal lights up its notification and the rest');
    await page.locator('#timeline .ev', { hasText: 'scenario  settle' }).first().dispatchEvent('click');
    check((await page.$$('#timeline .ev.related')).length === 0, 'a step\'s own event lights up nothing');

    // The filter and the search box.
    await page.selectOption('#filter', 'passed');
    const shown = await page.$$eval('details.case:not(.hidden)', nodes => nodes.map(n => n.dataset.outcome));
    check(shown.length > 0 && shown.every(o => o === 'passed'), 'the filter shows the passed cases alone: ' + shown);
    await page.selectOption('#filter', 'all');
    await page.fill('#search', 'platform-log');
    const found = await page.$$eval('details.case:not(.hidden) > summary', nodes => nodes.map(n => n.textContent));
    check(found.length === 1 && found[0].includes('</script><b id=injected>x</b>'), 'the search finds the one case, its text as text: ' + found);
    check(!(await page.$('#injected')), 'no text from the run becomes markup');
    await page.fill('#search', '');
    await entry.locator('summary').first().click();
    await entry.locator('summary').first().click();
    await page.evaluate(() => window.scrollTo(0, 0));
    await page.screenshot({ path: screenshot, fullPage: true });
    await checkOutputs(page, 'fail.xml', 'a failing run');
    check(problems.length === 0, 'no console error, no request: ' + problems.join('; '));
    await page.close();
  }
  {
    const { page, problems } = await open('long-output.html');
    const { junit } = await checkOutputs(page, 'long-output.xml', 'a run of a long output');
    const cut = Object.values(junit).filter(out => out.startsWith('(earlier output left out)\n'));
    check(cut.length === 1 && cut[0].length > 256 * 1024 && cut[0].length <= 2 * 256 * 1024 + 26,
      'one case keeps the last of its output: ' + cut.map(out => out.length));
    check(problems.length === 0, 'no console error, no request: ' + problems.join('; '));
    await page.close();
  }
  {
    const { page, problems } = await open('picture.html');
    const counts = await pageCounts(page);
    const junit = junitCounts(file('picture.xml'));
    check(JSON.stringify(counts) === JSON.stringify(junit), 'the picture run\'s counts are the JUnit\'s');
    const entry = page.locator('details.case[data-outcome=failed]', { hasText: 'expect picture' });
    await entry.locator('summary').first().click();
    // The entry's body is made when it opens, and its pictures decode after:
    // waited for, not assumed, on a busy machine.
    await entry.locator('.pictures img.picture').nth(2).waitFor({ timeout: 10000 }).catch(() => {});
    await entry.locator('.pictures img.picture').evaluateAll(nodes => Promise.all(nodes.map(n => n.decode().catch(() => {}))));
    const images = await entry.locator('.pictures img.picture').evaluateAll(nodes => nodes.map(n => [n.alt, n.naturalWidth]));
    check(images.length === 3 && images.map(i => i[0]).join() === 'reference,actual,diff' && images.every(i => i[1] > 0),
      'a picture failure shows reference, actual and diff: ' + JSON.stringify(images));
    const before = await entry.locator('img.picture-blink').getAttribute('src');
    await entry.locator('button.blink-toggle').click();
    const actual = await entry.locator('img.picture-actual').getAttribute('src');
    const blinked = await page.waitForFunction(src => document.querySelector('img.picture-blink').getAttribute('src') === src, actual, { timeout: 5000 })
      .then(() => true, () => false);
    check(before !== actual && blinked, 'the blink toggle shows the actual frame in turn');
    await checkOutputs(page, 'picture.xml', 'a picture run');
    check(problems.length === 0, 'no console error, no request: ' + problems.join('; '));
    await page.close();
  }
  {
    // A --test run's page: its counts are the JUnit's, the failed function is listed with its message.
    const { page, problems } = await open('quick.html');
    const counts = await pageCounts(page);
    const junit = junitCounts(file('quick.xml'));
    check(junit.tests > 0 && JSON.stringify(counts) === JSON.stringify(junit), 'the --test run\'s counts are the JUnit\'s: ' + JSON.stringify(counts) + ' / ' + JSON.stringify(junit));
    const failure = /<testcase name="Flow::test_fails"[^>]*>\s*<failure message="([^"]*)"/.exec(readFileSync(file('quick.xml'), 'utf8'));
    const entry = page.locator('details.case[data-outcome=failed]', { hasText: 'Flow::test_fails' });
    check((await entry.count()) === 1, 'the failed test function is listed as failed');
    await entry.locator('summary').first().click();
    const fields = await entry.locator('dl.fields').textContent();
    check(failure !== null && failure[1].includes('one and one') && fields.includes(failure[1]), 'its entry has the JUnit\'s message: ' + fields);
    check((await page.locator('details.case[data-outcome=passed]', { hasText: 'Flow::test_passes' }).count()) === 1, 'the passing function is listed as passed');
    check(problems.length === 0, 'no console error, no request: ' + problems.join('; '));
    await page.close();
  }
  {
    const { page, problems } = await open('long.html');
    const banner = (await page.$('#banner')) ? await page.textContent('#banner') : '';
    check(/Interrupted/.test(banner) && banner.includes('SIGTERM'), 'an interrupted run says so at the top: ' + banner);
    const counts = await pageCounts(page);
    const junit = junitCounts(file('long.xml'));
    check(JSON.stringify(counts) === JSON.stringify(junit), 'the interrupted run\'s counts are the JUnit\'s: ' + JSON.stringify(counts) + ' / ' + JSON.stringify(junit));
    check(problems.length === 0, 'no console error, no request: ' + problems.join('; '));
    await page.close();
  }
  {
    // What a crash leaves: the page as it was, its end never written.
    const html = readFileSync(file('fail.html'), 'utf8');
    // Cut inside the record before the last, as a crash while writing it would.
    const last = html.lastIndexOf('\n', html.lastIndexOf('"t":"end"'));
    writeFileSync(file('cut.html'), html.slice(0, last - 20));
    const { page, problems } = await open('cut.html');
    const banner = (await page.$('#banner')) ? await page.textContent('#banner') : '';
    check(/Incomplete/.test(banner) && (await page.textContent('#verdict')) === 'incomplete', 'a page cut short says it is incomplete: ' + banner);
    check(problems.length === 0, 'no console error, no request: ' + problems.join('; '));
    await page.close();
  }
} finally {
  await context.close();
  rmSync(profile, { recursive: true, force: true });
}

console.log(failures ? failures + ' checks failed' : 'all checks held');
process.exit(failures ? 1 : 0);
