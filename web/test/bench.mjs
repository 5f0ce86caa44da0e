// The compute rows of bench/run in the browser edition, as ratios to native skelmarc in one run:
// each program is compiled once, then run in the page and natively in turns, the least time kept.
//   node bench.mjs   (after make build and make web)
import { spawn, spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const ROOT = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const SITE = process.env.SKELMAR_SITE || join(ROOT, 'build', 'web', 'site');
const SKELMARC = process.env.SKELMARC || join(ROOT, 'build', 'release', 'cli', 'skelmarc');
const RUNS = +(process.env.BENCH_RUNS || 3);
const ROWS = [['integer loop (10^7)', 'intloop'], ['recursion (fib 27)', 'fib'], ['sieve (100 x 10000)', 'sieve'], ['strings', 'strings']];

const server = spawn('python3', [join(ROOT, 'web', 'serve.py'), '--port', '0', SITE], { stdio: ['ignore', 'pipe', 'inherit'] });
const base = await new Promise((r) => server.stdout.once('data', (d) => r(String(d).trim().split(' ').pop())));
const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args, pipe: true, protocolTimeout: 600000 });
const page = await browser.newPage();
await page.goto(base, { waitUntil: 'load' });
await page.waitForFunction(() => window.skelmar && window.skelmar.ready);
console.log('benchmark'.padEnd(24) + 'browser'.padStart(10) + 'native'.padStart(10) + 'ratio'.padStart(9));
for (const [title, name] of ROWS) {
  const file = join(ROOT, 'bench', 'programs', name + '.skp');
  const text = readFileSync(file, 'latin1');
  let web = Infinity, nat = Infinity;
  for (let i = 0; i < RUNS; ++i) {
    web = Math.min(web, await page.evaluate(async (t) => {
      const s = window.skelmar;
      s.api.putProgram(t, 1, 'bench');
      await s.api.compileNow();
      const t0 = performance.now();
      await s.api.request('run', { virtualTime: true });
      return (performance.now() - t0) / 1000;
    }, text));
    const t0 = process.hrtime.bigint();
    spawnSync(SKELMARC, ['run', file, '--virtual-time', '--set', 'StackSize=20000']);
    nat = Math.min(nat, Number(process.hrtime.bigint() - t0) / 1e9);
  }
  console.log(title.padEnd(24) + (web.toFixed(3) + 's').padStart(10) + (nat.toFixed(3) + 's').padStart(10) + ((web / nat).toFixed(2) + 'x').padStart(9));
}
await browser.close();
server.kill();
