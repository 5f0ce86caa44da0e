// The event ring between the page and the worker that runs the machine: a SharedArrayBuffer of
// 32-bit integers. The page appends events (eight integers each) and wakes the worker; the worker
// takes them between lines and blocks on the ring while the program waits.
//   [0] events written (page)   [1] events taken (worker)   [2] answers to message boxes
//   [HEADER + 8 * (n % CAPACITY) ...] event n: kind, then its arguments
'use strict';
const RING_HEADER = 16;
const RING_CAPACITY = 1024;
const RingEvent = {
  KeyDown: 1, KeyUp: 2, CharTyped: 3, MouseMove: 4, MouseDown: 5, MouseUp: 6,
  Halt: 7, Pause: 8, Continue: 9, StepLine: 10, StepOver: 11, CanvasShown: 12,
};

function makeRing() {
  const shared = typeof SharedArrayBuffer !== 'undefined' && self.crossOriginIsolated !== false;
  const bytes = 4 * (RING_HEADER + 8 * RING_CAPACITY);
  return new Int32Array(shared ? new SharedArrayBuffer(bytes) : new ArrayBuffer(bytes));
}

function ringPush(ring, kind, a = 0, b = 0, c = 0, d = 0) {
  const written = Atomics.load(ring, 0);
  // A full ring drops the oldest mouse moves first: never block the page.
  if (written - Atomics.load(ring, 1) >= RING_CAPACITY) return false;
  const at = RING_HEADER + 8 * (written % RING_CAPACITY);
  ring[at] = kind; ring[at + 1] = a; ring[at + 2] = b; ring[at + 3] = c; ring[at + 4] = d;
  Atomics.store(ring, 0, written + 1);
  Atomics.notify(ring, 0);
  return true;
}

function ringAnswer(ring) {
  Atomics.add(ring, 2, 1);
  Atomics.notify(ring, 2);
}

if (typeof module !== 'undefined') module.exports = { makeRing, ringPush, ringAnswer, RingEvent };
