// The browser edition in the system's Chromium, against native skelmarc: every example in every
// language gives the same output and the same canvas, pixel for pixel; keys, lines and the mouse
// reach a running program; HALT stops an endless loop; an export file saved in the page runs on
// the desktop; the module and the page stay within their budgets.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';

const ROOT = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const SITE = process.env.SKELMAR_SITE || join(ROOT, 'build', 'web', 'site');
const SKELMARC = process.env.SKELMARC || join(ROOT, 'build', 'release', 'cli', 'skelmarc');
const CHROMIUM = process.env.CHROMIUM || ['/usr/bin/chromium', '/usr/bin/chromium-browser'].find(existsSync);
// Enough for most examples to end; the others are compared where both stop, at the same cycle.
const MAX_CYCLES = 500000;
const LANGUAGES = [['pascal', 1, '.skp'], ['basic', 3, '.skb'], ['python', 4, '.sky'], ['java', 2, '.skj']];

let server, browser, page, base, work;

before(async () => {
  assert.ok(existsSync(join(SITE, 'skelmar.wasm')), 'build the page first: make web');
  assert.ok(CHROMIUM, 'no chromium on this machine');
  work = mkdtempSync(join(tmpdir(), 'skelmar-web-'));
  server = spawn('python3', [join(ROOT, 'web', 'serve.py'), '--port', '0', SITE], { stdio: ['ignore', 'pipe', 'inherit'] });
  base = await new Promise((resolve, reject) => {
    server.stdout.once('data', (d) => resolve(String(d).trim().split(' ').pop()));
    server.once('exit', () => reject(new Error('the server did not start')));
  });
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--user-data-dir=' + join(work, 'profile')];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({ executablePath: CHROMIUM, headless: true, args, pipe: true });
  page = await browser.newPage();
  page.on('pageerror', (e) => { throw e; });
});

after(async () => {
  await browser?.close();
  server?.kill();
  if (work) rmSync(work, { recursive: true, force: true });
});

async function open() {
  const t0 = Date.now();
  await page.goto(base, { waitUntil: 'load' });
  await page.waitForFunction(() => window.skelmar && window.skelmar.ready, { timeout: 20000 });
  return Date.now() - t0;
}

function native(args, input) {
  const r = spawnSync(SKELMARC, args, { input: input || '', maxBuffer: 1 << 28 });
  return { status: r.status, stdout: r.stdout, stderr: String(r.stderr) };
}

// The pixels of a 24- or 32-bit BMP as RGBA bytes.
function bmpPixels(bytes) {
  const dv = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const offset = dv.getUint32(10, true), width = dv.getInt32(18, true), rawHeight = dv.getInt32(22, true);
  const bpp = dv.getUint16(28, true), height = Math.abs(rawHeight), stride = Math.ceil((width * bpp) / 32) * 4;
  const out = new Uint8Array(width * height * 4);
  for (let y = 0; y < height; ++y) {
    const row = offset + stride * (rawHeight > 0 ? height - 1 - y : y);
    for (let x = 0; x < width; ++x) {
      const p = row + x * (bpp / 8), o = 4 * (y * width + x);
      out[o] = bytes[p + 2]; out[o + 1] = bytes[p + 1]; out[o + 2] = bytes[p]; out[o + 3] = 255;
    }
  }
  return { width, height, pixels: out };
}

test('the module and the page stay within their budgets', async () => {
  const wasm = readFileSync(join(SITE, 'skelmar.wasm'));
  const compressed = gzipSync(wasm, { level: 9 }).length;
  assert.ok(compressed <= 300 * 1024, `compressed wasm ${compressed} bytes`);
  await open(); // the first visit fills the browser's caches
  const ms = await open();
  const ready = await page.evaluate(() => window.skelmar.readyMs);
  assert.ok(ready <= 500, `page ready after ${ready} ms (navigation ${ms} ms)`);
  assert.equal(await page.evaluate(() => window.skelmar.isolated), true);
});

for (const [language, number, ext] of LANGUAGES) {
  test(`every ${language} example gives the desktop's output and canvas`, { timeout: 600000 }, async () => {
    await open();
    const list = String(native(['example', language, '--list']).stdout).trim().split('\n').map((l) => +l.split('|')[0]);
    assert.ok(list.length >= 30);
    let compared = 0;
    for (const n of list) {
      const file = join(work, `e${n}${ext}`), bmp = join(work, `e${n}.bmp`);
      writeFileSync(file, native(['example', language, String(n)]).stdout);
      const want = native(['run', file, '--seed', '7', '--virtual-time', '--max-cycles', String(MAX_CYCLES), '--canvas', bmp], '');
      // A program that waits for a key or the mouse ends at once without a window: nothing to compare.
      if (want.status === 3 && /waiting/.test(want.stderr)) continue;
      const got = await page.evaluate(async (lang, k, max) => {
        const s = window.skelmar;
        const text = JSON.parse(JSON.stringify(await s.api.request('example', { language: lang, number: k })));
        s.api.putProgram(text, lang, 'example');
        // A run that never ends here (it waits for what never comes) is halted, and then differs.
        const watchdog = setTimeout(() => s.api.control(s.api.RingEvent.Halt), 30000);
        const r = await s.api.run({ seed: 7, virtualTime: true, maxCycles: max });
        clearTimeout(watchdog);
        return { output: s.output, stop: r.stop, frame: s.lastFrame ? { w: s.lastFrame.w, h: s.lastFrame.h, pixels: Array.from(s.lastFrame.pixels) } : null };
      }, number, n, MAX_CYCLES);
      assert.notEqual(got.stop, 'halted', `${language} example ${n}: did not end`);
      assert.equal(Buffer.from(got.output, 'latin1').toString('latin1'), want.stdout.toString('latin1'), `${language} example ${n}: output`);
      if (existsSync(bmp)) {
        const b = bmpPixels(readFileSync(bmp));
        assert.ok(got.frame, `${language} example ${n}: no canvas`);
        assert.equal(got.frame.w, b.width); assert.equal(got.frame.h, b.height);
        let differ = 0;
        for (let i = 0; i < b.pixels.length; ++i) if (b.pixels[i] !== got.frame.pixels[i]) ++differ;
        assert.equal(differ, 0, `${language} example ${n}: ${differ} canvas bytes differ`);
        rmSync(bmp);
      }
      ++compared;
    }
    assert.ok(compared >= 20, `only ${compared} examples compared`);
  });
}

test('keys held for a while, a typed line and a mouse click reach a running program', { timeout: 60000 }, async () => {
  await open();
  const program = [
    'PROGRAM keys;', 'VAR s: string;', 'BEGIN',
    "  writeln('name?');", '  s := readln;', "  writeln('hello ' + s);",
    '  REPEAT UNTIL ?key = \\a;', "  writeln('key a');",
    '  REPEAT UNTIL ?lmouse > 0;', "  writeln('click ' + str(?clickx) + ' ' + str(?clicky))", 'END.',
  ].join('\n');
  await page.evaluate((t) => window.skelmar.api.putProgram(t, 1, 'keys'), program);
  await page.evaluate(() => { window.done = window.skelmar.api.run(); });
  await page.waitForFunction(() => window.skelmar.output.includes('name?'));
  await page.focus('#canvas');
  await page.keyboard.type('Ada', { delay: 30 });
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.skelmar.output.includes('hello Ada'));
  await page.keyboard.down('a'); await new Promise((r) => setTimeout(r, 150)); await page.keyboard.up('a');
  await page.waitForFunction(() => window.skelmar.output.includes('key a'));
  const box = await (await page.$('#canvas')).boundingBox();
  // A press held as a person holds it, so the polling program sees the button down.
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 4);
  await page.mouse.down(); await new Promise((r) => setTimeout(r, 150)); await page.mouse.up();
  const r = await page.evaluate(() => window.done);
  assert.equal(r.stop, 'normal');
  assert.match(await page.evaluate(() => window.skelmar.output), /click (49|50)\d (24|25)\d\n$/);
});

test('stepping pauses where the desktop pauses, with the values in scope', { timeout: 30000 }, async () => {
  await open();
  const program = 'PROGRAM steps;\nVAR s: integer;\nBEGIN\n  s := 1;\n  s := s + 1;\n  s := s * 10;\n  writeln(str(s))\nEND.';
  await page.evaluate((t) => window.skelmar.api.putProgram(t, 1, 'steps'), program);
  await page.evaluate(() => { window.done = window.skelmar.api.run({ step: 1 }); });
  const at = async () => {
    await page.waitForFunction(() => window.skelmar.paused);
    return page.evaluate(() => [window.skelmar.pausedLine, window.skelmar.pausedValues]);
  };
  const lines = [];
  for (let i = 0; i < 3; ++i) {
    lines.push(await at());
    await page.evaluate(() => { window.skelmar.paused = false; window.skelmar.api.control(window.skelmar.api.RingEvent.StepLine); });
  }
  await page.evaluate(() => window.skelmar.api.control(window.skelmar.api.RingEvent.Continue));
  await page.evaluate(() => window.done);
  const file = join(work, 'steps.skp');
  writeFileSync(file, program + '\n');
  const want = native(['run', file, '--step']).stderr.trim().split('\n').slice(0, 3);
  assert.deepEqual(lines.map(([l, v]) => `line ${l}:` + (v ? ' ' + v : '')), want);
  assert.equal(await page.evaluate(() => window.skelmar.output), '20\n');
});

test('HALT stops an endless loop', { timeout: 30000 }, async () => {
  await open();
  await page.evaluate(() => window.skelmar.api.putProgram('PROGRAM forever;\nVAR i: integer;\nBEGIN\n  i := 0;\n  WHILE true DO i := i + 1\nEND.', 1, 'forever'));
  await page.evaluate(() => { window.done = window.skelmar.api.run(); });
  await page.waitForFunction(() => window.skelmar.running);
  await new Promise((r) => setTimeout(r, 300));
  await page.click('#halt');
  const r = await page.evaluate(() => window.done);
  assert.equal(r.stop, 'halted');
});

test('an export file saved in the page runs on the desktop', async () => {
  await open();
  const bytes = await page.evaluate(async () => {
    const s = window.skelmar;
    s.api.putProgram("PROGRAM shared;\nBEGIN\n  writeln('from the browser')\nEND.", 1, 'shared');
    await s.api.compileNow();
    const r = await s.api.request('writeFile', { kind: 'skx', name: 'shared' });
    return Array.from(r.bytes);
  });
  const file = join(work, 'shared.skx');
  writeFileSync(file, Buffer.from(bytes));
  const r = native(['run', file]);
  assert.equal(r.status, 0, r.stderr);
  assert.equal(String(r.stdout), 'from the browser\n');
});
