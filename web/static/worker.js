// The worker that owns the workbench and runs the machine. Commands come as messages while no
// program runs; during a run, everything the learner does arrives through the event ring.
'use strict';
importScripts('ring.js', 'skelmar.js');

const FONT_FILES = ['LiberationMono-Bold.ttf', 'LiberationMono-BoldItalic.ttf', 'LiberationMono-Italic.ttf',
  'LiberationMono-Regular.ttf', 'LiberationSans-Bold.ttf', 'LiberationSans-BoldItalic.ttf', 'LiberationSans-Italic.ttf',
  'LiberationSans-Regular.ttf', 'LiberationSerif-Bold.ttf', 'LiberationSerif-BoldItalic.ttf',
  'LiberationSerif-Italic.ttf', 'LiberationSerif-Regular.ttf'];
let M = null;
let ring = null;
let answered = 0;

self.skPost = (message) => {
  const transfer = [];
  if (message.pixels) transfer.push(message.pixels.buffer);
  else if (message.data) transfer.push(message.data.buffer);
  postMessage(message, transfer);
};

self.skTake = (into32, max) => {
  const written = Atomics.load(ring, 0);
  let taken = Atomics.load(ring, 1);
  let n = 0;
  while (taken < written && n < max) {
    const at = RING_HEADER + 8 * (taken % RING_CAPACITY);
    for (let i = 0; i < 8; ++i) M.HEAP32[into32 + 8 * n + i] = ring[at + i];
    ++taken; ++n;
  }
  Atomics.store(ring, 1, taken);
  return n;
};

function sleepOn(index, value, ms) {
  if (ring.buffer instanceof SharedArrayBuffer) {
    Atomics.wait(ring, index, value, ms);
  } else {
    // Without shared memory nothing can arrive during a run; a wait only passes its time.
    const end = performance.now() + ms;
    while (performance.now() < end) { /* slice */ }
  }
}

self.skWait = (ms) => {
  const written = Atomics.load(ring, 0);
  if (written !== Atomics.load(ring, 1)) return;
  sleepOn(0, written, ms);
};

self.skWaitAnswer = () => {
  for (;;) {
    const now = Atomics.load(ring, 2);
    if (now > answered) { answered = now; return; }
    if (!(ring.buffer instanceof SharedArrayBuffer)) return;
    Atomics.wait(ring, 2, now, 1000);
  }
};

// Strings cross as bytes, one per character (the machine's code page), NUL-terminated; answers
// are ASCII JSON.
function call(name, ...args) {
  const owned = [];
  const values = args.map((a) => {
    if (typeof a !== 'string') return a;
    const p = M._malloc(a.length + 1);
    for (let i = 0; i < a.length; ++i) {
      const c = a.charCodeAt(i);
      M.HEAPU8[p + i] = c > 0 && c < 256 ? c : 63;
    }
    M.HEAPU8[p + a.length] = 0;
    owned.push(p);
    return p;
  });
  try {
    const result = M.ccall(name, 'string', values.map(() => 'number'), values);
    return result === null ? null : JSON.parse(result);
  } finally {
    owned.forEach((p) => M._free(p));
  }
}

const handlers = {
  async init(m) {
    ring = new Int32Array(m.ring);
    // The canvas fonts are fetched only when a program first prints on the canvas, each font
    // file on its own.
    M = await SkelmarModule({
      preRun: [(mod) => {
        mod.ENV.SKELMAR_FONT_DIR = '/fonts';
        mod.FS.mkdir('/fonts');
        for (const name of FONT_FILES) mod.FS.createLazyFile('/fonts', name, 'fonts/' + name, true, false);
      }],
    });
    return { ready: true, isolated: ring.buffer instanceof SharedArrayBuffer };
  },
  compile(m) {
    for (const [k, v] of Object.entries(m.settings || {})) call('sk_set', k, String(v));
    const result = call('sk_compile', m.language, m.text);
    result.tables = call('sk_tables');
    return result;
  },
  run(m) {
    const lines = m.breakpoints || [];
    const ptr = M._malloc(4 * Math.max(1, lines.length));
    lines.forEach((l, i) => { M.HEAP32[(ptr >> 2) + i] = l; });
    M.ccall('sk_watch', null, ['number', 'number', 'number'], [ptr, lines.length, m.step || 0]);
    M._free(ptr);
    const result = call('sk_run', m.seed === undefined ? 0 : 1, m.seed || 0, m.virtualTime ? 1 : 0, m.maxCycles || 0);
    result.trace = call('sk_trace');
    result.memory = call('sk_memory');
    result.tables = call('sk_tables');
    return result;
  },
  readProgram(m) {
    M.FS.writeFile('/tmp/' + m.name, new Uint8Array(m.bytes));
    return call('sk_read_program', '/tmp/' + m.name);
  },
  loadPCode(m) {
    M.FS.writeFile('/tmp/' + m.name, new Uint8Array(m.bytes));
    return call('sk_load_pcode', '/tmp/' + m.name);
  },
  writeFile(m) {
    const path = '/tmp/out.' + m.kind;
    const fn = { skc: 'sk_write_pcode', skx: 'sk_write_export', png: 'sk_write_picture', bmp: 'sk_write_picture' }[m.kind];
    const result = m.kind === 'skx' ? call(fn, path, m.name || '') : call(fn, path);
    if (!result.error) {
      // The module's file system has no real umask: the file may be saved without read rights.
      M.FS.chmod(path, 0o644);
      result.bytes = M.FS.readFile(path);
    }
    return result;
  },
  format(m) { return call('sk_format', m.language, m.text); },
  example(m) { return call('sk_example', m.language, m.number); },
  examples(m) { return call('sk_examples', m.language); },
  skeleton(m) { return call('sk_skeleton', m.language); },
  highlight(m) { return call('sk_highlight', m.language, m.text); },
};

onmessage = async (event) => {
  const m = event.data;
  try {
    const result = await handlers[m.t](m);
    postMessage({ t: 'reply', id: m.id, result });
  } catch (e) {
    postMessage({ t: 'reply', id: m.id, error: String(e && e.stack || e) });
  }
};
