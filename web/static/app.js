// The page: program tabs, the editor with the system's own highlighting, the run controls, the
// canvas, console and output, and the glass-box tables. The machine runs in worker.js; this page
// keeps its own instance of the module for what the editor needs while a program runs.
'use strict';

const $ = (id) => document.getElementById(id);
const SLOT_COUNT = 8;
const LANG = { 1: { name: 'Pascal', ext: '.skp', letter: 'p' }, 2: { name: 'Java', ext: '.skj', letter: 'j' }, 3: { name: 'BASIC', ext: '.skb', letter: 'b' }, 4: { name: 'Python', ext: '.sky', letter: 'y' } };
const EXT_LANG = { '.skp': 1, '.skj': 2, '.skb': 3, '.sky': 4 };
const STATE_NAMES = ['', 'COMPILING', 'RUNNING', 'HALTING'];

const app = {
  slots: [], current: 0, running: false, paused: false,
  output: '', consoleText: '', tables: {}, trace: null, memory: '',
  lastRun: null, page: null, worker: null, ring: null, pending: new Map(), nextId: 1,
  settings: {}, readyResolve: null,
};
window.skelmar = app; // for the browser tests: state, and the same calls the buttons make

// ---- text as the machine's bytes (one byte per character)

function bytesToText(bytes) {
  let s = '';
  for (let i = 0; i < bytes.length; i += 8192) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
  return s;
}
function textToBytes(s) {
  const b = new Uint8Array(s.length);
  for (let i = 0; i < s.length; ++i) { const c = s.charCodeAt(i); b[i] = c < 256 ? c : 63; }
  return b;
}

// ---- the page's own module (highlighting, examples, formatting)

function pageCall(name, ...args) {
  const M = app.page;
  const owned = [];
  const values = args.map((a) => {
    if (typeof a !== 'string') return a;
    const p = M._malloc(a.length + 1);
    M.HEAPU8.set(textToBytes(a), p);
    M.HEAPU8[p + a.length] = 0;
    owned.push(p);
    return p;
  });
  try {
    return JSON.parse(M.ccall(name, 'string', values.map(() => 'number'), values));
  } finally { owned.forEach((p) => M._free(p)); }
}

// ---- the worker

function request(t, message = {}) {
  const id = app.nextId++;
  return new Promise((resolve, reject) => {
    app.pending.set(id, { resolve, reject });
    app.worker.postMessage({ ...message, t, id });
  });
}

function onWorkerMessage(event) {
  const m = event.data;
  if (m.t === 'reply') {
    const p = app.pending.get(m.id);
    app.pending.delete(m.id);
    if (m.error) p.reject(new Error(m.error)); else p.resolve(m.result);
  } else if (m.t === 'ops') {
    applyOps(m.data);
  } else if (m.t === 'frame') {
    drawFrame(m.w, m.h, m.pixels);
  } else if (m.t === 'message') {
    $('message-text').textContent = bytesToText(m.data);
    $('message').showModal();
  }
}

$('message').addEventListener('close', () => ringAnswer(app.ring));

// ---- what the host sends during a run

function applyOps(data) {
  let i = 0;
  let outputChanged = false, consoleChanged = false;
  while (i < data.length) {
    const kind = String.fromCharCode(data[i++]);
    let len = 0;
    while (data[i] !== 58) len = len * 10 + (data[i++] - 48);
    ++i;
    const text = bytesToText(data.subarray(i, i + len));
    i += len;
    switch (kind) {
      case 'o': app.output += text; outputChanged = true; break;
      case 'n': app.output += '\n'; outputChanged = true; break;
      case 'x': app.output = ''; outputChanged = true; break;
      case 'O': app.consoleText += text; consoleChanged = true; break;
      case 'N': app.consoleText += '\n'; consoleChanged = true; break;
      case 'B': app.consoleText = app.consoleText.slice(0, -1); consoleChanged = true; break;
      case 'X': app.consoleText = ''; consoleChanged = true; break;
      case 'b': $('out').style.background = rgb(+text); break;
      case 'G': $('console').style.background = rgb(+text); break;
      case 'T': if (text === '1') showTab('Output'); break;
      case 'C': break;
      case 'L': showStatus(text.split(',').map(Number)); break;
      case 'R': showRulers(text.split(',').filter((v) => v !== '').map(Number)); break;
      case 'c': $('canvas').style.cursor = ['default', 'crosshair', 'pointer', 'wait', 'text', 'move', 'none'][+text] || 'default'; break;
      case 's': setState(+text); break;
      case 'P': { const nl = text.indexOf('\n'); paused(+text.slice(0, nl), text.slice(nl + 1)); break; }
      case '!': beep(); break;
      default: break;
    }
  }
  if (outputChanged) showOutput();
  if (consoleChanged) { const c = $('console'); c.textContent = app.consoleText; c.scrollTop = c.scrollHeight; }
}

function rgb(v) { return '#' + (v & 0xffffff).toString(16).padStart(6, '0'); }
function beep() { try { const a = new AudioContext(); const o = a.createOscillator(); o.connect(a.destination); o.start(); o.stop(a.currentTime + 0.1); } catch (e) { /* no sound */ } }

function showStatus([x, y, d, w, c]) {
  $('sx').value = x; $('sy').value = y; $('sd').value = d; $('sw').value = w; $('sc').value = c;
}

function showRulers(values) {
  // Five labels along the top, then five down the side.
  const top = $('ruler-top'), left = $('ruler-left');
  top.textContent = ''; left.textContent = '';
  values.forEach((v, i) => {
    const s = document.createElement('span');
    s.textContent = v;
    if (i < 5) { s.style.left = (i * 25) + '%'; top.appendChild(s); } else { s.style.top = ((i - 5) * 25) + '%'; left.appendChild(s); }
  });
}

let frameImage = null;
function drawFrame(w, h, pixels) {
  const canvas = $('canvas');
  if (canvas.width !== w || canvas.height !== h) { canvas.width = w; canvas.height = h; frameImage = null; }
  const ctx = canvas.getContext('2d');
  if (!frameImage) frameImage = ctx.createImageData(w, h);
  frameImage.data.set(pixels);
  ctx.putImageData(frameImage, 0, 0);
  app.lastFrame = { w, h, pixels };
}

function setState(s) {
  app.running = s !== 0;
  $('run').disabled = s === 1;
  $('halt').disabled = s === 0;
  $('pause').disabled = s !== 2;
  if (s === 0) { app.paused = false; $('pause').textContent = 'Pause'; }
  showStateLabel(s === 0 ? '' : STATE_NAMES[s]);
}

function showStateLabel(text) { $('state').textContent = text; }

function paused(line, values) {
  app.paused = true;
  app.pausedLine = line;
  app.pausedValues = values;
  $('pause').textContent = 'Continue';
  $('pause').disabled = false;
  showStateLabel('RUNNING, paused at line ' + line);
  markLine(line);
  $('watch').textContent = values ? 'line ' + line + ': ' + values : 'line ' + line;
}

// ---- slots and the editor

function newSlot(language) { return { name: '(new program)', language, text: '', breakpoints: new Set(), touched: false }; }

function loadSlots() {
  try {
    const saved = JSON.parse(localStorage.getItem('skelmar.slots') || 'null');
    if (saved && saved.slots) {
      app.slots = saved.slots.map((s) => ({ ...newSlot(s.language), ...s, breakpoints: new Set(s.breakpoints || []) }));
      app.current = saved.current || 0;
    }
    app.settings = JSON.parse(localStorage.getItem('skelmar.options') || '{}');
  } catch (e) { app.slots = []; }
  while (app.slots.length < SLOT_COUNT) app.slots.push(newSlot(1));
}

function storeSlots() {
  try {
    localStorage.setItem('skelmar.slots', JSON.stringify({
      current: app.current,
      slots: app.slots.map((s) => ({ name: s.name, language: s.language, text: s.text, breakpoints: [...s.breakpoints], touched: s.touched })),
    }));
  } catch (e) { /* storage full or off: the program stays in the page */ }
}

function slot() { return app.slots[app.current]; }

function showSlots() {
  const bar = $('slots');
  bar.textContent = '';
  app.slots.forEach((s, i) => {
    if (i > 0 && !s.touched && s.text === '' && i !== app.current) return;
    const b = document.createElement('button');
    b.setAttribute('role', 'tab');
    b.setAttribute('aria-selected', i === app.current ? 'true' : 'false');
    b.textContent = (i + 1) + ' ' + LANG[s.language].letter;
    b.title = s.name;
    b.onclick = () => switchSlot(i);
    bar.appendChild(b);
  });
  const plus = document.createElement('button');
  plus.textContent = '+';
  plus.title = 'New program';
  plus.setAttribute('aria-label', 'New program');
  plus.onclick = () => { const i = freeSlot(); if (i >= 0) { app.slots[i] = newSlot(+$('language').value); app.slots[i].touched = true; switchSlot(i); } };
  bar.appendChild(plus);
}

function freeSlot() {
  for (let i = 0; i < SLOT_COUNT; ++i) if (!app.slots[i].touched && app.slots[i].text === '' && i !== app.current) return i;
  return -1;
}

function switchSlot(i) {
  if (app.running) return;
  slot().text = $('source').value;
  app.current = i;
  $('source').value = slot().text;
  $('language').value = slot().language;
  refreshEditor();
  showSlots();
  storeSlots();
}

function putProgram(text, language, name) {
  // An untouched current slot takes the program; otherwise a free one, or the current when none.
  let i = app.current;
  if (slot().text.trim() !== '') { const f = freeSlot(); if (f >= 0) i = f; }
  app.slots[i] = { ...newSlot(language), text, name, touched: true };
  app.current = i;
  $('source').value = text;
  $('language').value = language;
  refreshEditor();
  showSlots();
  storeSlots();
}

function refreshEditor() {
  const text = $('source').value;
  const s = slot();
  s.text = text;
  $('hint').hidden = text.length > 0;
  const lines = text.split('\n');
  const gutter = $('gutter');
  gutter.textContent = '';
  for (let i = 1; i <= lines.length; ++i) {
    const d = document.createElement('div');
    d.textContent = i;
    if (s.breakpoints.has(i)) d.className = 'bp';
    if (app.paused && app.pausedLine === i) d.className += ' at';
    d.onclick = () => { if (s.breakpoints.has(i)) s.breakpoints.delete(i); else s.breakpoints.add(i); refreshEditor(); storeSlots(); };
    gutter.appendChild(d);
  }
  colour(text, s.language);
  sizeEditor(lines);
}

function sizeEditor(lines) {
  const code = $('code');
  const longest = lines.reduce((m, l) => Math.max(m, l.length), 0);
  code.style.height = (lines.length * 18 + 12) + 'px';
  code.style.minWidth = (longest * 8.5 + 20) + 'px';
}

function colour(text, language) {
  const pre = $('colours');
  if (!app.page) { pre.textContent = text; return; }
  const runs = pageCall('sk_highlight', language, text);
  const lines = text.split('\n');
  const out = [];
  lines.forEach((line, n) => {
    let html = '';
    let at = 0;
    const r = runs[n] || [];
    for (let k = 0; k + 2 < r.length; k += 3) {
      const [start, len, attr] = [r[k], r[k + 1], r[k + 2]];
      if (start > at) html += esc(line.slice(at, start));
      const piece = esc(line.slice(start, start + len));
      html += attr === 1 ? piece : '<span class="a' + attr + '">' + piece + '</span>';
      at = start + len;
    }
    html += esc(line.slice(at));
    out.push(html);
  });
  pre.innerHTML = out.join('\n') + '\n';
}

function esc(s) { return s.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;'); }

function markLine(line) { refreshEditor(); }

// ---- compile and run

function showError(result) {
  const box = $('error');
  if (!result || !result.error) { box.hidden = true; box.textContent = ''; return; }
  const e = result.error;
  box.hidden = false;
  box.textContent = (e.box || '') + (e.excerpt ? '\n' + e.excerpt : '');
}

async function compileNow() {
  const text = $('source').value;
  $('watch').textContent = '';
  const result = await request('compile', { language: slot().language, text, settings: app.settings });
  app.tables = result.tables || {};
  showTables();
  showError(result.ok ? null : result);
  return result;
}

// Compiles and runs; the options let the tests fix the seed and use virtual time.
async function run(options = {}) {
  if (app.running) return null;
  app.output = ''; app.consoleText = ''; showOutput(); $('console').textContent = '';
  slot().touched = true;
  storeSlots();
  const compiled = await compileNow();
  if (!compiled.ok) return { compiled };
  resetRing();
  sendCanvasSize();
  const result = await request('run', {
    breakpoints: [...slot().breakpoints], step: options.step || 0, seed: options.seed,
    virtualTime: !!options.virtualTime, maxCycles: options.maxCycles || 0,
  });
  app.lastRun = result;
  app.trace = result.trace; app.memory = result.memory; app.tables = result.tables || app.tables;
  app.paused = false;
  setState(0);
  showTables();
  if (result.stop === 'error') showError({ error: { box: result.error, excerpt: result.excerpt } });
  refreshEditor();
  return result;
}

function resetRing() { Atomics.store(app.ring, 0, 0); Atomics.store(app.ring, 1, 0); }

function sendCanvasSize() {
  const c = $('canvas');
  const r = c.getBoundingClientRect();
  ringPush(app.ring, RingEvent.CanvasShown, Math.round(r.width) || c.width, Math.round(r.height) || c.height);
}

function control(kind) {
  if (kind === RingEvent.Halt && !app.isolated && app.running) return restartWorker();
  ringPush(app.ring, kind);
}

// Without shared memory the running worker hears nothing until its run ends: HALT then stops it
// by starting a fresh one (the run's output so far stays on the page).
async function restartWorker() {
  app.worker.terminate();
  for (const p of app.pending.values()) p.resolve({ stop: 'halted', cycles: 0 });
  app.pending.clear();
  startWorker();
  await request('init', { ring: app.ring.buffer });
  setState(0);
}

function startWorker() {
  app.worker = new Worker('worker.js');
  app.worker.onmessage = onWorkerMessage;
}

// ---- keys and the mouse go to the machine while a program runs

const KEYS = {
  Backspace: 8, Tab: 9, Enter: 13, NumpadEnter: 13, ShiftLeft: 16, ShiftRight: 16, ControlLeft: 17, ControlRight: 17,
  AltLeft: 18, AltRight: 18, Pause: 19, CapsLock: 20, Escape: 27, Space: 32, PageUp: 33, PageDown: 34, End: 35, Home: 36,
  ArrowLeft: 37, ArrowUp: 38, ArrowRight: 39, ArrowDown: 40, Insert: 45, Delete: 46, MetaLeft: 91, MetaRight: 92,
  ContextMenu: 93, NumpadMultiply: 106, NumpadAdd: 107, NumpadSubtract: 109, NumpadDecimal: 110, NumpadDivide: 111,
  NumLock: 144, ScrollLock: 145,
};
function keyCode(e) {
  const c = e.code;
  if (/^Key[A-Z]$/.test(c)) return c.charCodeAt(3);
  if (/^Digit[0-9]$/.test(c)) return c.charCodeAt(5);
  if (/^Numpad[0-9]$/.test(c)) return 96 + (c.charCodeAt(6) - 48);
  const f = /^F([0-9]+)$/.exec(c);
  if (f && +f[1] >= 1 && +f[1] <= 12) return 111 + +f[1];
  return KEYS[c] || 0;
}
function mods(e) { return (e.shiftKey ? 1 : 0) | (e.altKey ? 2 : 0) | (e.ctrlKey ? 4 : 0); }

document.addEventListener('keydown', (e) => {
  if (!app.running) {
    if (e.key === 'F9') { e.preventDefault(); run(); }
    return;
  }
  if (e.key === 'F8' && app.paused) { e.preventDefault(); control(e.shiftKey ? RingEvent.StepOver : RingEvent.StepLine); return; }
  if (document.activeElement && document.activeElement.closest && document.activeElement.closest('header')) return;
  const code = keyCode(e);
  if (code) ringPush(app.ring, RingEvent.KeyDown, code, mods(e) | (code === 16 ? 1 : 0) | (code === 18 ? 2 : 0) | (code === 17 ? 4 : 0));
  if (e.key.length === 1 && e.key.charCodeAt(0) < 256) ringPush(app.ring, RingEvent.CharTyped, e.key.charCodeAt(0));
  else if (code === 13) ringPush(app.ring, RingEvent.CharTyped, 13);
  else if (code === 8) ringPush(app.ring, RingEvent.CharTyped, 8);
  e.preventDefault();
}, true);
document.addEventListener('keyup', (e) => {
  if (!app.running) return;
  const code = keyCode(e);
  if (code) ringPush(app.ring, RingEvent.KeyUp, code);
  e.preventDefault();
}, true);

function canvasPoint(e) {
  const r = $('canvas').getBoundingClientRect();
  return [Math.round(e.clientX - r.left), Math.round(e.clientY - r.top)];
}
const BUTTONS = [1, 3, 2]; // left, middle, right as the machine numbers them
$('canvas').addEventListener('mousemove', (e) => { if (app.running) ringPush(app.ring, RingEvent.MouseMove, ...canvasPoint(e)); });
$('canvas').addEventListener('mousedown', (e) => { if (app.running) ringPush(app.ring, RingEvent.MouseDown, BUTTONS[e.button] || 1, ...canvasPoint(e), mods(e) | (e.detail === 2 ? 8 : 0)); });
$('canvas').addEventListener('mouseup', (e) => { if (app.running) ringPush(app.ring, RingEvent.MouseUp, BUTTONS[e.button] || 1); });
$('canvas').addEventListener('contextmenu', (e) => e.preventDefault());
new ResizeObserver(() => { if (app.running) sendCanvasSize(); }).observe($('canvas'));

// ---- the tables

const TABS = ['Output', 'Lexemes', 'Comments', 'Variables', 'Subroutines', 'Usage', 'PCode', 'Trace', 'Memory', 'Help', 'Options'];
const PCODE_MODES = ['PCodeAD', 'PCodeAH', 'PCodeND', 'PCodeNH'];
let pcodeMode = 'PCodeAD';

function buildTabs() {
  const nav = $('tabs'), panes = $('panes');
  for (const name of TABS) {
    const b = document.createElement('button');
    b.textContent = name; b.setAttribute('role', 'tab'); b.dataset.tab = name;
    b.onclick = () => showTab(name);
    nav.appendChild(b);
    const p = document.createElement('div');
    p.className = 'pane'; p.id = 'pane-' + name; p.hidden = true; p.setAttribute('role', 'tabpanel'); p.setAttribute('aria-label', name);
    panes.appendChild(p);
  }
  $('pane-Output').innerHTML = '<pre id="out" aria-label="Output"></pre>';
  $('pane-Help').innerHTML = '<div class="bar"><label><input type="checkbox" id="bygroup"> Order commands by function group</label>' +
    ' <select id="level" aria-label="Level"><option value="0">Include all levels</option><option value="1">Simple</option>' +
    '<option value="3">Simple and Intermediate</option></select></div><div id="commands"></div>';
  $('bygroup').onchange = () => renderPane('Help');
  $('level').onchange = () => renderPane('Help');
  buildOptions();
  showTab('Output');
}

function showTab(name) {
  for (const b of $('tabs').children) b.setAttribute('aria-selected', b.dataset.tab === name ? 'true' : 'false');
  for (const p of $('panes').children) p.hidden = p.id !== 'pane-' + name;
  app.tab = name;
  renderPane(name);
}

function showOutput() { const o = $('out'); if (o) { o.textContent = app.output; o.scrollTop = o.scrollHeight; } }
function showTables() { renderPane(app.tab); }

function renderPane(name) {
  const p = $('pane-' + name);
  if (!p) return;
  if (name === 'Output') return showOutput();
  if (name === 'Options') return;
  if (name === 'Help') {
    if (!app.page) return;
    const t = pageCall('sk_commands', +$('level').value, $('bygroup').checked ? 1 : 0);
    return grid($('commands'), t.header, t.rows, false, p);
  }
  if (name === 'Trace') {
    const t = app.trace || { heading: '', lines: [] };
    return grid(p, 'Cycle|Line.Pos|Code|Operands|Label|' + t.heading, t.lines);
  }
  if (name === 'Memory') { p.innerHTML = ''; const pre = document.createElement('pre'); pre.textContent = app.memory || ''; p.appendChild(pre); return; }
  let tableName = name;
  if (name === 'PCode') tableName = pcodeMode;
  const t = app.tables[tableName];
  grid(p, t ? t.header : '', t ? t.rows : [], name === 'PCode');
}

// A grid that draws only the rows in view, so that a table of 100 000 rows stays instant.
function grid(pane, header, rows, modes, scroller = pane) {
  pane.innerHTML = '';
  if (modes) {
    const bar = document.createElement('div'); bar.className = 'bar';
    for (const m of PCODE_MODES) {
      const l = document.createElement('label');
      const r = document.createElement('input'); r.type = 'radio'; r.name = 'pcodemode'; r.checked = m === pcodeMode;
      r.onchange = () => { pcodeMode = m; renderPane('PCode'); };
      l.appendChild(r); l.append(' ' + m.slice(5) + ' ');
      bar.appendChild(l);
    }
    pane.appendChild(bar);
  }
  const g = document.createElement('div'); g.className = 'grid'; g.setAttribute('role', 'table');
  const head = document.createElement('div'); head.className = 'row head'; head.textContent = header.split('|').join('  |  ');
  head.style.position = 'sticky';
  g.appendChild(head);
  g.style.height = (rows.length + 1) * 18 + 'px';
  pane.appendChild(g);
  const draw = () => {
    const first = Math.max(0, Math.floor(scroller.scrollTop / 18) - 5);
    const last = Math.min(rows.length, first + Math.ceil(scroller.clientHeight / 18) + 10);
    while (g.children.length > 1) g.removeChild(g.lastChild);
    for (let i = first; i < last; ++i) {
      const r = document.createElement('div'); r.className = 'row'; r.setAttribute('role', 'row');
      r.style.top = (i + 1) * 18 + 'px';
      r.textContent = rows[i].split('|').join('  |  ');
      g.appendChild(r);
    }
  };
  scroller.onscroll = draw;
  draw();
}

const OPTIONS = [
  ['TraceOnRun', 'Trace on run', 'flag'], ['StackSize', 'Stack size', 'number'], ['MaxNoupdate', 'Cycles between updates when updating is off', 'number'],
  ['CheckArrays', 'Check array bounds', 'flag'], ['InitializeLocals', 'Initialise local variables', 'flag'],
];
function buildOptions() {
  const p = $('pane-Options');
  p.innerHTML = '<div class="bar">Options are kept in this browser.</div>';
  for (const [key, label, kind] of OPTIONS) {
    const l = document.createElement('label'); l.style.display = 'block'; l.style.padding = '2px 8px';
    const i = document.createElement('input');
    if (kind === 'flag') { i.type = 'checkbox'; i.checked = app.settings[key] === 'true'; i.onchange = () => setOption(key, i.checked ? 'true' : 'false'); }
    else { i.type = 'number'; i.value = app.settings[key] || ''; i.onchange = () => setOption(key, i.value); }
    l.appendChild(i); l.append(' ' + label);
    p.appendChild(l);
  }
}
function setOption(key, value) {
  if (value === '') delete app.settings[key]; else app.settings[key] = value;
  localStorage.setItem('skelmar.options', JSON.stringify(app.settings));
}

// ---- files: nothing leaves the learner's machine

function download(name, bytes) {
  const url = URL.createObjectURL(new Blob([bytes]));
  const a = document.createElement('a'); a.href = url; a.download = name; a.click();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

function programName() {
  const s = slot();
  return s.name && s.name !== '(new program)' ? s.name : 'program';
}

async function openFile(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  const ext = file.name.slice(file.name.lastIndexOf('.')).toLowerCase();
  const base = file.name.slice(0, file.name.lastIndexOf('.'));
  if (ext === '.skc') {
    const r = await request('loadPCode', { name: 'open.skc', bytes });
    if (r.error) return showError({ error: { box: file.name + ': ' + r.error } });
    resetRing(); sendCanvasSize();
    const result = await request('run', {});
    app.lastRun = result; setState(0);
    return result;
  }
  if (!(ext in EXT_LANG) && ext !== '.skx') return showError({ error: { box: file.name + ': not a program source (.skp, .skb, .sky), export (.skx) or compiled PCode file (.skc)' } });
  const r = await request('readProgram', { name: 'open' + ext, bytes });
  if (r.error) return showError({ error: { box: file.name + ': ' + r.error } });
  const language = r.language || EXT_LANG[ext] || 1;
  putProgram(r.text, language, r.name || base);
  showError(null);
  return r;
}

async function saveOther(kind) {
  if (kind !== 'png' && kind !== 'bmp') {
    const c = await compileNow();
    if (!c.ok) return;
  }
  const r = await request('writeFile', { kind, name: programName() });
  if (r.error) return showError({ error: { box: r.error } });
  download(programName() + '.' + kind, r.bytes);
}

// ---- wiring

function wire() {
  const src = $('source');
  src.addEventListener('input', () => { slot().touched = true; refreshEditor(); storeSlots(); });
  src.addEventListener('keydown', (e) => {
    if (e.key === 'Tab' && !e.ctrlKey && !app.running) {
      e.preventDefault();
      const s = src.selectionStart;
      src.setRangeText('  ', s, src.selectionEnd, 'end');
      refreshEditor();
    }
  });
  $('language').onchange = () => {
    const s = slot();
    s.language = +$('language').value;
    refreshEditor(); showSlots(); storeSlots();
  };
  $('run').onclick = () => run();
  $('halt').onclick = () => control(RingEvent.Halt);
  $('pause').onclick = () => {
    if (app.paused) { app.paused = false; $('pause').textContent = 'Pause'; showStateLabel('RUNNING'); control(RingEvent.Continue); refreshEditor(); }
    else control(RingEvent.Pause);
  };
  $('step').onclick = () => { if (app.running) { app.paused = false; control(RingEvent.StepLine); } else run({ step: 1 }); };
  $('over').onclick = () => { if (app.running) { app.paused = false; control(RingEvent.StepOver); } else run({ step: 2 }); };
  $('skeleton').onclick = () => { const l = +$('language').value; putProgram(pageCall('sk_skeleton', l), l, '(new program)'); };
  $('format').onclick = () => {
    const f = pageCall('sk_format', slot().language, src.value);
    if (f !== null) { src.value = f; refreshEditor(); storeSlots(); }
  };
  $('examples').onchange = () => {
    const v = $('examples').value; $('examples').value = '';
    if (!v) return;
    const l = +$('language').value;
    const list = pageCall('sk_examples', l);
    const row = list.find((x) => x[0] === +v);
    putProgram(pageCall('sk_example', l, +v), l, row ? row[2] : 'example');
  };
  $('language').addEventListener('change', fillExamples);
  $('open').onclick = () => $('file').click();
  $('file').onchange = () => { const f = $('file').files[0]; if (f) openFile(f); $('file').value = ''; };
  $('save').onclick = () => download(programName() + LANG[slot().language].ext, textToBytes(src.value));
  $('saveas').onchange = () => { const k = $('saveas').value; $('saveas').value = ''; if (k) saveOther(k); };
}

function fillExamples() {
  const sel = $('examples');
  sel.length = 1;
  if (!app.page) return;
  const list = pageCall('sk_examples', +$('language').value);
  let group = null, og = null;
  for (const [n, , name, groupName] of list) {
    if (groupName !== group) { og = document.createElement('optgroup'); og.label = groupName; sel.appendChild(og); group = groupName; }
    const o = document.createElement('option'); o.value = n; o.textContent = n + '  ' + name; og.appendChild(o);
  }
}

async function start() {
  const t0 = performance.now();
  if (!self.crossOriginIsolated && 'serviceWorker' in navigator && !sessionStorage.getItem('skelmar.reloaded')) {
    // A host that cannot send the isolation headers: a service worker of ours adds them.
    try {
      await navigator.serviceWorker.register('isolate.js');
      await navigator.serviceWorker.ready;
      sessionStorage.setItem('skelmar.reloaded', '1');
      location.reload();
      return;
    } catch (e) { /* go on without shared memory */ }
  }
  app.ring = makeRing();
  loadSlots();
  buildTabs();
  wire();
  $('source').value = slot().text;
  $('language').value = slot().language;
  showSlots();
  refreshEditor();
  startWorker();
  const [page, init] = await Promise.all([SkelmarModule(), request('init', { ring: app.ring.buffer })]);
  app.page = page;
  app.isolated = init.isolated;
  fillExamples();
  refreshEditor();
  app.readyMs = performance.now() - t0;
  app.ready = true;
  document.body.dataset.ready = '1';
}

// The tests' way in: the same steps the buttons take.
app.api = { run, compileNow, putProgram, openFile, saveOther, showTab, control, request, ringPush: (...a) => ringPush(app.ring, ...a), RingEvent };

start();
