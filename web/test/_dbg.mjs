import puppeteer from 'puppeteer-core';
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
const server = spawn('python3', ['/work/wt/web/web/serve.py', '--port', '0', '/work/wt/web/build/web/site'], { stdio: ['ignore', 'pipe', 'inherit'] });
const base = await new Promise((r) => server.stdout.once('data', (d) => r(String(d).trim().split(' ').pop())));
const b = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, pipe: true, protocolTimeout: 120000,
  args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'] });
const p = await b.newPage();
p.on('pageerror', (e) => console.log('pageerror:', e.message));
await p.goto(base, { waitUntil: 'load' });
await p.waitForFunction(() => window.skelmar && window.skelmar.ready, { timeout: 15000 });
const text = readFileSync(process.argv[2], 'latin1');
for (const mc of [0]) {
  const r = await p.evaluate(async (t, mc) => {
    const s = window.skelmar;
    s.api.putProgram(t, 1, 'x');
    const t0 = performance.now();
    const w = setTimeout(() => s.api.control(s.api.RingEvent.Halt), 60000);
    const r = await s.api.run({ seed: 7, virtualTime: true, maxCycles: mc });
    clearTimeout(w);
    return { stop: r.stop, cycles: r.cycles, ms: performance.now() - t0, stats: r.stats };
  }, text, mc);
  console.log(mc, JSON.stringify(r));
}
await b.close(); server.kill();
