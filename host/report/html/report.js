// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// Draws the report from its records: one JSON object a line in the script
// element #aux-records, appended as the run went. Every text the records
// hold came from outside (scenarios, QML, the plugin's log): it goes into
// the page as text nodes and attribute values, never as markup.
'use strict';

(function () {
  const SVG = 'http://www.w3.org/2000/svg';
  // The lanes' order, top to bottom: what is done, then the platform, then what QML sees.
  const SOURCE_ORDER = ['scenario', 'panel', 'host', 'app-common', 'process control', 'platform log',
    'qt debug', 'qt warning', 'qml', 'qml console', 'qml warning'];
  const LABEL_WIDTH = 190;
  const LANE_HEIGHT = 22;

  function el(tag, attributes, ...children) {
    const node = document.createElement(tag);
    for (const [key, value] of Object.entries(attributes || {})) {
      if (key === 'class') node.className = value;
      else node.setAttribute(key, value);
    }
    for (const child of children) {
      if (child === null || child === undefined) continue;
      node.append(typeof child === 'string' || typeof child === 'number' ? String(child) : child);
    }
    return node;
  }

  function svg(tag, attributes) {
    const node = document.createElementNS(SVG, tag);
    for (const [key, value] of Object.entries(attributes || {})) node.setAttribute(key, value);
    return node;
  }

  // The run as the records tell it. A last line cut short (the process died
  // while writing it) is left out; so is anything else that does not parse.
  // Texts come once, as ["s", text], numbered in order; an event is
  // [ms, source, thread, text, cause, level, file, line], its strings by
  // number (-1, or 0 for the cause: none), trailing ones left out.
  function readRun() {
    const run = { info: {}, suites: [], events: [], end: null, interrupted: null };
    const strings = [];
    let suite = null;
    const text = document.getElementById('aux-records').textContent;
    for (const line of text.split('\n')) {
      if (!line) continue;
      let r;
      try { r = JSON.parse(line); } catch (e) { continue; }
      if (Array.isArray(r)) {
        if (r[0] === 's') { strings.push(r[1]); continue; }
        const e = { ms: r[0], src: strings[r[1]], th: r[2], x: strings[r[3]], i: run.events.length };
        if (r[4]) e.c = r[4];
        if (r[5] >= 0) e.lvl = strings[r[5]];
        if (r[6] >= 0) { e.file = strings[r[6]]; e.line = r[7]; }
        run.events.push(e);
        continue;
      }
      if (r.outEvents) r.events = run.events;
      if (r.outs) r.out = r.outs.map(n => (Array.isArray(n) ? n[0] + ' ms  ' + strings[n[1]] : strings[n])).join('\n');
      switch (r.t) {
        case 'run': run.info = r; break;
        case 'suite': suite = { name: r.name, file: r.file, cases: [], time: -1 }; run.suites.push(suite); break;
        case 'suiteEnd': if (suite) suite.time = r.time; break;
        case 'case':
          if (!suite) { suite = { name: 'aux-host', file: '', cases: [], time: -1 }; run.suites.push(suite); }
          r.suite = suite.name;
          suite.cases.push(r);
          break;
        case 'interrupted': run.interrupted = r; break;
        case 'end': run.end = r; break;
        default: break;
      }
    }
    return run;
  }

  // What a scenario case keeps of the events as its output (ScenarioReport's
  // isOutput): what the plugin writes and the platform does, and a picture
  // taken of a screen that still moved.
  const OUTPUT_SOURCES = new Set(['platform log', 'qt debug', 'qt warning', 'app-common', 'process control']);
  const isOutput = e => OUTPUT_SOURCES.has(e.src) || (e.src === 'host' && e.x.startsWith('still animating: '));
  const OUTPUT_KEPT = 256 * 1024;

  // A case's output, as the JUnit's system-out has it: a line for each of
  // its events, kept as ScenarioReport keeps it, the last OUTPUT_KEPT
  // characters (from a line's start) once it grows past twice that. Made
  // when the case is opened.
  function outputOf(c) {
    if (!c.outEvents) return c.out || '';
    let out = '';
    const [from, to] = c.outEvents;
    for (let i = from; i < to && i < c.events.length; ++i) {
      const e = c.events[i];
      if (!isOutput(e)) continue;
      out += e.ms + ' ms  ' + e.src + '  ' + e.x + '\n';
      if (out.length > 2 * OUTPUT_KEPT) out = '(earlier output left out)\n' + out.slice(out.indexOf('\n', out.length - OUTPUT_KEPT) + 1);
    }
    return out;
  }

  const isFailure = c => c.outcome === 'failed' || c.outcome === 'error';
  const rank = c => (isFailure(c) ? 0 : c.outcome === 'skipped' ? 1 : 2);

  // As the JUnit's <testsuites> counts them.
  function counts(run) {
    const n = { tests: 0, failures: 0, errors: 0, skipped: 0 };
    for (const s of run.suites) {
      for (const c of s.cases) {
        ++n.tests;
        if (c.outcome === 'failed') ++n.failures;
        if (c.outcome === 'error') ++n.errors;
        if (c.outcome === 'skipped') ++n.skipped;
      }
    }
    return n;
  }

  // "file:line: expected X, saw Y" as its two halves.
  function expectedAndSeen(message) {
    const at = message.indexOf('expected ');
    const saw = message.lastIndexOf(', saw ');
    if (at < 0 || saw < at) return null;
    return { expected: message.slice(at + 9, saw), seen: message.slice(saw + 6) };
  }

  function header(run) {
    const box = el('header');
    const n = counts(run);
    let verdict = 'incomplete';
    if (run.end) verdict = run.end.status === 0 ? 'passed' : 'failed';
    const banner = [];
    if (!run.end) {
      const last = run.events.length ? run.events[run.events.length - 1].ms : 0;
      banner.push('Incomplete: the run did not finish. The report stops at ' + last +
        ' ms: the process crashed or was killed before it could close it.');
    }
    if (run.interrupted) banner.push('Interrupted: ' + run.interrupted.why + ' at ' + run.interrupted.ms + ' ms.');
    if (banner.length) document.body.prepend(el('div', { id: 'banner', class: 'banner bad' }, banner.join(' ')));

    box.append(el('h1', {}, 'aux-host ', el('span', { id: 'verdict', class: 'verdict ' + verdict }, verdict)));
    box.append(el('div', { class: 'counts' },
      el('span', {}, el('b', { id: 'count-tests' }, n.tests), ' tests'),
      el('span', {}, el('b', { id: 'count-failures' }, n.failures), ' failed'),
      el('span', {}, el('b', { id: 'count-errors' }, n.errors), ' errors'),
      el('span', {}, el('b', { id: 'count-skipped' }, n.skipped), ' skipped'),
      el('span', {}, el('b', { id: 'count-passed' }, n.tests - n.failures - n.errors - n.skipped), ' passed')));
    const info = run.info;
    const summary = run.events.filter(e => e.src === 'note' && e.x.startsWith('summary:')).map(e => e.x).join('\n');
    const rows = [
      ['summary', summary || '(none: the run did not reach its summary)'],
      ['exit status', run.end ? run.end.status + (run.end.meaning ? ': ' + run.end.meaning : '') : 'none: the run did not end'],
      ['command line', (info.commandLine || []).map(a => (/^[\w@%+=:,./-]+$/.test(a) ? a : "'" + a.replace(/'/g, "'\\''") + "'")).join(' ')],
      ['plugin', info.plugin || ''],
      ['Qt', info.qt || ''],
      ['platform', info.platform || ''],
      ['renderer', info.renderer || ''],
      ['started', info.started || ''],
    ];
    const table = el('table', { class: 'info' });
    for (const [key, value] of rows) table.append(el('tr', {}, el('th', {}, key), el('td', { class: key === 'command line' ? 'mono' : '', id: 'info-' + key.replace(/ /g, '-') }, value)));
    box.append(table);
    return box;
  }

  function pictures(c) {
    const p = c.pictures;
    const figure = (name, src) => el('figure', {}, el('img', { class: 'picture picture-' + name, src: src, alt: name }), el('figcaption', {}, name));
    const blink = el('img', { class: 'picture-blink', src: p.reference, alt: 'reference and actual, in turn' });
    const caption = el('figcaption', {}, 'reference');
    let timer = null;
    const button = el('button', { type: 'button', class: 'blink-toggle' }, 'blink reference / actual');
    button.addEventListener('click', () => {
      if (timer) {
        clearInterval(timer);
        timer = null;
        blink.src = p.reference;
        caption.textContent = 'reference';
        return;
      }
      let actual = false;
      timer = setInterval(() => {
        actual = !actual;
        blink.src = actual ? p.actual : p.reference;
        caption.textContent = actual ? 'actual' : 'reference';
      }, 500);
    });
    return el('div', {},
      el('div', { class: 'pictures' }, figure('reference', p.reference), figure('actual', p.actual), figure('diff', p.diff)),
      el('div', { class: 'pictures' }, el('figure', {}, blink, caption), button));
  }

  function caseEntry(c, timeline) {
    const entry = el('details', { class: 'case ' + c.outcome, 'data-outcome': c.outcome });
    const where = c.file ? c.file + (c.line ? ':' + c.line : '') : '';
    entry.append(el('summary', {}, el('span', { class: 'outcome ' + c.outcome }, c.outcome), ' ', c.name));
    entry.search = [c.name, c.message, where, c.step, c.text, c.suite].join('\n').toLowerCase();
    // Opening or closing a case marks its moment on the timeline.
    entry.querySelector('summary').addEventListener('click', () => {
      document.querySelectorAll('details.case.marked').forEach(d => d.classList.remove('marked'));
      entry.classList.add('marked');
      if (c.ms >= 0) timeline.mark(c.ms, c.step);
    });
    // What is inside is made when it is first opened: a pack's thousands of
    // cases cost a line each until then.
    let filled = false;
    const fill = () => {
      if (filled || !entry.open) return;
      filled = true;
      caseBody(entry, c, where);
    };
    entry.addEventListener('toggle', fill);
    return entry;
  }

  function caseBody(entry, c, where) {
    const fields = el('dl', { class: 'fields' });
    const add = (key, value, mono) => { if (value) fields.append(el('dt', {}, key), el('dd', { class: mono ? 'mono' : '' }, value)); };
    add('where', where, true);
    add('step', c.step, true);
    const halves = c.message ? expectedAndSeen(c.message) : null;
    if (halves && isFailure(c)) {
      add('expected', halves.expected, true);
      add('seen', halves.seen, true);
    }
    add('message', c.message, true);
    if (c.ms >= 0) add('at', c.ms + ' ms on the timeline');
    entry.append(fields);
    if (c.text) entry.append(el('pre', {}, c.text));
    if (c.pictures) entry.append(pictures(c));
    const out = outputOf(c);
    if (out) entry.append(el('details', {}, el('summary', {}, 'output during the case'), el('pre', {}, out)));
  }

  function cases(run, timeline) {
    const box = el('section', { id: 'cases' }, el('h2', {}, run.info.mode === 'test' ? 'Test files and functions' : 'Files and cases'));
    const filter = el('select', { id: 'filter' },
      el('option', { value: 'all' }, 'all'), el('option', { value: 'failed' }, 'failed'),
      el('option', { value: 'passed' }, 'passed'), el('option', { value: 'skipped' }, 'skipped'));
    const search = el('input', { id: 'search', type: 'search', placeholder: 'search names, messages, files' });
    box.append(el('div', { class: 'controls' }, el('label', {}, 'show ', filter), search));
    const suites = run.suites.map((s, index) => ({ s, index, failed: s.cases.some(isFailure) }));
    suites.sort((a, b) => (b.failed - a.failed) || (a.index - b.index));
    const entries = [];
    for (const { s, failed } of suites) {
      const ordered = s.cases.map((c, i) => ({ c, i })).sort((a, b) => (rank(a.c) - rank(b.c)) || (a.i - b.i));
      const suite = el('details', { class: 'suite', 'data-failed': String(failed) });
      if (failed) suite.open = true;
      const bad = s.cases.filter(isFailure).length;
      suite.append(el('summary', {}, el('span', { class: 'outcome ' + (failed ? 'failed' : 'passed') }, failed ? 'failed' : 'passed'),
        ' ', s.name, ' ', el('span', { class: 'mono' }, '(' + s.cases.length + ' cases, ' + bad + ' failed' + (s.time >= 0 ? ', ' + s.time + ' ms' : run.end ? '' : ', not finished') + ')')));
      for (const { c } of ordered) {
        const entry = caseEntry(c, timeline);
        entries.push(entry);
        suite.append(entry);
      }
      box.append(suite);
    }
    const apply = () => {
      const want = filter.value;
      const words = search.value.trim().toLowerCase();
      for (const entry of entries) {
        const outcome = entry.dataset.outcome;
        const byOutcome = want === 'all' || (want === 'failed' ? outcome === 'failed' || outcome === 'error' : outcome === want);
        entry.classList.toggle('hidden', !(byOutcome && (!words || entry.search.includes(words))));
      }
      for (const suite of box.querySelectorAll('details.suite')) {
        suite.classList.toggle('hidden', !suite.querySelector('details.case:not(.hidden)'));
      }
    };
    filter.addEventListener('change', apply);
    search.addEventListener('input', apply);
    return box;
  }

  // The events as lanes by source and thread, time along the axis; each
  // scenario step's window (to the next step) shaded; zoom by the buttons
  // or Ctrl and the wheel.
  function timeline(run) {
    const events = run.events.filter(e => e.src !== 'note');
    const box = el('section', { id: 'timeline-section' }, el('h2', {}, 'Timeline'));
    const zoomIn = el('button', { type: 'button', id: 'zoom-in' }, '+');
    const zoomOut = el('button', { type: 'button', id: 'zoom-out' }, '−');
    const fit = el('button', { type: 'button', id: 'zoom-fit' }, 'fit');
    const zoomLabel = el('span', { id: 'zoom-level' }, '1×');
    box.append(el('div', { class: 'controls' }, 'zoom ', zoomOut, zoomIn, fit, zoomLabel,
      el('span', { class: 'muted' }, ' Ctrl + wheel zooms; a click on an event shows it, on a notification what it caused')));
    const scroller = el('div', { id: 'timeline-box' });
    const detail = el('div', { id: 'event-detail', class: 'mono' });
    box.append(scroller, detail);

    const laneKey = e => e.src + (e.th > 1 ? ' [thread ' + e.th + ']' : '');
    const keys = new Map();
    for (const e of events) {
      const k = laneKey(e);
      if (!keys.has(k)) keys.set(k, keys.size);
    }
    const lanes = [...keys.keys()];
    const order = k => { const i = SOURCE_ORDER.indexOf(k.replace(/ \[thread \d+\]$/, '')); return i < 0 ? SOURCE_ORDER.length : i; };
    lanes.sort((a, b) => (order(a) - order(b)) || a.localeCompare(b, 'en', { numeric: true }));
    const laneOf = new Map(lanes.map((k, i) => [k, i]));
    for (const e of events) e.lane = laneOf.get(laneKey(e));
    // The events come in time order.
    const endMs = Math.max(1, events.length ? events[events.length - 1].ms : 0);
    const steps = events.filter(e => e.src === 'scenario');
    const state = { zoom: 1, mark: null, judgedTo: null, marked: new Set(), related: new Set() };
    let svgNode = null;
    let drawn = null; // what the last draw covered: its width and visible range

    // The first of `list` (in time order) at or after `ms`.
    function firstAt(list, ms) {
      let lo = 0;
      let hi = list.length;
      while (lo < hi) {
        const mid = (lo + hi) >> 1;
        if (list[mid].ms < ms) lo = mid + 1; else hi = mid;
      }
      return lo;
    }

    // Drawn lazily: only what is in view (and a screen's width either side),
    // one mark per lane and pixel however many events fall on it, and every
    // event marked or lit up, wherever it is.
    function draw() {
      const width = Math.max(800, scroller.clientWidth - 2 || 800) * state.zoom;
      const height = lanes.length * LANE_HEIGHT + 24;
      const x = ms => LABEL_WIDTH + (ms / endMs) * (width - LABEL_WIDTH - 10);
      const msAt = px => ((px - LABEL_WIDTH) / (width - LABEL_WIDTH - 10)) * endMs;
      const view = Math.max(800, scroller.clientWidth || 800);
      const left = Math.max(0, (svgNode ? scroller.scrollLeft : 0) - view);
      const right = left + 3 * view;
      const fromMs = msAt(left) - 1;
      const toMs = msAt(right) + 1;
      drawn = { width, left, right };
      const node = svg('svg', { id: 'timeline', width: width, height: height, 'data-end-ms': endMs });
      let lastWindowPx = -1;
      for (let i = Math.max(0, firstAt(steps, fromMs) - 1); i < steps.length && steps[i].ms <= toMs; ++i) {
        const s = steps[i];
        const from = Math.round(x(s.ms));
        if (from === lastWindowPx) continue;
        lastWindowPx = from;
        let next = i + 1;
        while (next < steps.length && Math.round(x(steps[next].ms)) === from) ++next;
        const to = next < steps.length ? steps[next].ms : endMs;
        const w = Math.max(1, x(to) - x(s.ms));
        const r = svg('rect', { class: 'window' + (i % 2 ? ' odd' : ''), x: x(s.ms), y: 0, width: w, height: height - 20, 'data-ms': s.ms });
        const t = svg('title', {}); t.textContent = s.x + ' (from ' + s.ms + ' ms)'; r.append(t);
        node.append(r);
      }
      if (state.judgedTo !== null && state.mark !== null)
        node.append(svg('rect', { class: 'judged', id: 'timeline-judged', x: x(state.mark), y: 0, width: Math.max(2, x(state.judgedTo) - x(state.mark)), height: height - 20 }));
      lanes.forEach((k, i) => {
        const y = i * LANE_HEIGHT;
        node.append(svg('line', { class: 'lane', x1: LABEL_WIDTH, x2: width, y1: y + LANE_HEIGHT, y2: y + LANE_HEIGHT }));
        const label = svg('text', { class: 'lane-label', x: 4, y: y + 15 }); label.textContent = k; node.append(label);
      });
      const ticks = 10;
      for (let i = 0; i <= ticks * state.zoom; ++i) {
        const ms = Math.round((endMs * i) / (ticks * state.zoom));
        if (x(ms) < left - 100 || x(ms) > right + 100) continue;
        const t = svg('text', { class: 'axis', x: x(ms), y: height - 6 }); t.textContent = ms + ' ms'; node.append(t);
      }
      const eventMark = e => {
        const cls = ['ev'];
        if (e.lvl === 'error' || e.lvl === 'critical' || e.lvl === 'fatal' || /^error: /.test(e.x)) cls.push('error');
        else if (e.lvl === 'warn' || e.lvl === 'warning') cls.push('warn');
        if (state.marked.has(e.i)) cls.push('marked');
        if (state.related.has(e.i)) cls.push('related');
        const r = svg('rect', { class: cls.join(' '), x: x(e.ms) - 2, y: e.lane * LANE_HEIGHT + 5, width: 5, height: 12, 'data-ms': e.ms, 'data-i': e.i });
        const t = svg('title', {}); t.textContent = e.ms + ' ms  ' + e.src + '  ' + e.x; r.append(t);
        return r;
      };
      const taken = new Set();
      const marks = document.createDocumentFragment();
      for (let i = firstAt(events, fromMs); i < events.length && events[i].ms <= toMs; ++i) {
        const e = events[i];
        if (state.marked.has(e.i) || state.related.has(e.i)) continue;
        const key = e.lane * 1e7 + Math.round(x(e.ms));
        if (taken.has(key)) continue;
        taken.add(key);
        marks.append(eventMark(e));
      }
      for (const i of [...state.related, ...state.marked]) {
        const e = run.events[i];
        if (e && e.lane !== undefined) marks.append(eventMark(e));
      }
      node.append(marks);
      if (state.mark !== null)
        node.append(svg('line', { class: 'mark', id: 'timeline-mark', x1: x(state.mark), x2: x(state.mark), y1: 0, y2: height - 18, 'data-ms': state.mark }));
      node.addEventListener('click', ev => {
        const target = ev.target.closest('.ev');
        if (target) select(run.events[Number(target.dataset.i)]);
      });
      if (svgNode) svgNode.replaceWith(node); else scroller.append(node);
      svgNode = node;
      zoomLabel.textContent = state.zoom + '×';
      return x;
    }

    // Scrolling near the edge of what was drawn draws what comes into view,
    // once a frame at most.
    let pending = false;
    scroller.addEventListener('scroll', () => {
      if (pending || !drawn) return;
      const view = scroller.clientWidth;
      const before = drawn.left > 0 && scroller.scrollLeft < drawn.left + view / 2;
      const after = drawn.right < drawn.width && scroller.scrollLeft + view > drawn.right - view / 2;
      if (!before && !after) return;
      pending = true;
      requestAnimationFrame(() => {
        pending = false;
        draw();
      });
    });

    function show(e) {
      detail.textContent = e.ms + ' ms  ' + e.src + (e.th > 1 ? ' [thread ' + e.th + ']' : '') + '  ' + e.x + (e.file ? '  (' + e.file + ':' + e.line + ')' : '');
    }

    // What an event came of is its cause: a click on a notification (or on
    // anything it caused) lights up every event of that cause, the records
    // on app-common's thread, the hand-over, what QML heard and read.
    let byCause = null;
    function ofCause(c) {
      if (!byCause) {
        byCause = new Map();
        for (const e of run.events) {
          if (e.c === undefined) continue;
          if (!byCause.has(e.c)) byCause.set(e.c, []);
          byCause.get(e.c).push(e.i);
        }
      }
      return byCause.get(c) || [];
    }

    function select(e) {
      show(e);
      state.judgedTo = null;
      state.related = new Set(e.c === undefined ? [] : ofCause(e.c).filter(i => i !== e.i));
      state.marked = new Set([e.i]);
      draw();
    }

    function scrollTo(ms, x) {
      scroller.scrollLeft = Math.max(0, x(ms) - scroller.clientWidth / 2);
    }

    const api = {
      // The moment of a case: its expect step's line on the timeline (the
      // step's own event marked), and the window up to when it was judged
      // shaded, the events in it marked as the ones it judged. A case of no
      // step (a test function) marks the event at the time it was judged.
      mark(ms, step) {
        let own = null;
        let nearest = null;
        for (const e of events) {
          if (e.ms > ms) break;
          if (step && e.src === 'scenario' && e.x === step) own = e;
          nearest = e;
        }
        const at = own || nearest;
        state.mark = at ? at.ms : ms;
        state.judgedTo = own ? ms : null;
        state.marked = new Set(at ? [at.i] : []);
        state.related = new Set(own ? events.filter(e => e.ms >= own.ms && e.ms <= ms && e.src !== 'scenario').map(e => e.i) : []);
        if (at) show(at);
        const x = draw();
        scrollTo(state.mark, x);
        box.scrollIntoView({ block: 'nearest' });
      },
    };
    const zoomTo = z => {
      const centre = (scroller.scrollLeft + scroller.clientWidth / 2) / (svgNode ? svgNode.width.baseVal.value : 1);
      state.zoom = Math.min(256, Math.max(1, z));
      draw();
      scroller.scrollLeft = centre * svgNode.width.baseVal.value - scroller.clientWidth / 2;
    };
    zoomIn.addEventListener('click', () => zoomTo(state.zoom * 2));
    zoomOut.addEventListener('click', () => zoomTo(state.zoom / 2));
    fit.addEventListener('click', () => zoomTo(1));
    scroller.addEventListener('wheel', ev => {
      if (!ev.ctrlKey) return;
      ev.preventDefault();
      zoomTo(ev.deltaY < 0 ? state.zoom * 2 : state.zoom / 2);
    }, { passive: false });
    api.box = box;
    api.draw = draw;
    return api;
  }

  // QML's errors and warnings, with file:line:column as the engine gave them,
  // and the console's lines with their levels.
  function diagnostics(run) {
    const box = el('section', { id: 'qml' }, el('h2', {}, 'QML errors and warnings, console'));
    const table = el('table', { class: 'console', id: 'console' });
    const rows = [];
    for (const s of run.suites) {
      for (const c of s.cases) {
        if (c.name === 'QML error') rows.push({ ms: c.ms, level: 'error', src: 'qml', text: c.message });
      }
    }
    const sources = ['qml console', 'qml warning', 'qt debug', 'qt warning'];
    for (const e of run.events) {
      if (!sources.includes(e.src)) continue;
      // A QML error is on the timeline too, as "error: ...": listed once, from its case.
      if (e.src === 'qml console' && /^error: /.test(e.x) && rows.some(r => e.x === 'error: ' + r.text)) continue;
      const level = e.lvl !== undefined ? e.lvl : e.src === 'qml warning' ? 'warning' : e.src === 'qt warning' ? 'warn' : 'debug';
      rows.push({ ms: e.ms, level, src: e.src, text: e.x + (e.file ? '  (' + e.file + ':' + e.line + ')' : '') });
    }
    rows.sort((a, b) => a.ms - b.ms);
    // A long run's thousands of messages come a page at a time, on demand.
    const PAGE = 500;
    let shown = 0;
    const more = el('button', { type: 'button', id: 'console-more' });
    const showMore = () => {
      const rest = rows.slice(shown, shown + PAGE);
      for (const r of rest)
        table.append(el('tr', { class: 'level-' + r.level }, el('td', { class: 'mono' }, r.ms >= 0 ? r.ms + ' ms' : ''),
          el('td', {}, r.level), el('td', {}, r.src), el('td', { class: 'mono' }, r.text)));
      shown += rest.length;
      more.textContent = 'show ' + Math.min(PAGE, rows.length - shown) + ' more of ' + (rows.length - shown);
      more.hidden = shown >= rows.length;
    };
    more.addEventListener('click', showMore);
    showMore();
    box.append(rows.length ? table : el('p', {}, 'none'), more);
    return box;
  }

  document.addEventListener('DOMContentLoaded', () => {
    const run = readRun();
    document.body.append(header(run));
    const main = el('main');
    const line = timeline(run);
    main.append(cases(run, line), line.box, diagnostics(run));
    document.body.append(main);
    line.draw();
    // The first view is drawn once laid out: its moment, for whoever measures it.
    requestAnimationFrame(() => setTimeout(() => {
      document.documentElement.dataset.firstView = String(Math.round(performance.now()));
    }, 0));
  });
})();
