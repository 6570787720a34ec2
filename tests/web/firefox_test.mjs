// The phone build in Debian's Firefox ESR, driven through WebDriver BiDi by puppeteer-core, on a
// phone-sized touch viewport; run under Xvfb so that WebGL2 is drawn by Mesa. The checks of the
// chromium test that a player sees; each one Firefox cannot run is named with its reason.
//   SANDSWEEP_NODE_MODULES=DIR node tests/web/firefox_test.mjs BUILD_DIR SCREENSHOT.png
import { execFileSync } from 'node:child_process';
import { appendFileSync, cpSync, mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { startServer } from '../../scripts/static-server.mjs';

const modules = resolve(process.env.SANDSWEEP_NODE_MODULES || 'build/web-node');
const puppeteer = createRequire(modules + '/package.json')('puppeteer-core');

const [dir, shotPath] = process.argv.slice(2);
if (!dir || !shotPath) {
  console.error('usage: firefox_test.mjs BUILD_DIR SCREENSHOT.png');
  process.exit(2);
}

const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} firefox: ${what}`);
  if (!ok) failures.push(what);
}
function skip(what, why) { console.log(`skip firefox: ${what}: ${why}`); }

// The build is served from a copy, so the update check can put a new build in its place.
const copy = mkdtempSync(join(tmpdir(), 'sandsweep-firefox-'));
cpSync(dir, copy, { recursive: true });
let served = await startServer(copy);
const url = `http://127.0.0.1:${served.port}/`;
const profile = mkdtempSync(join(tmpdir(), 'sandsweep-firefox-profile-'));
const browser = await puppeteer.launch({
  browser: 'firefox',
  executablePath: '/usr/bin/firefox-esr',
  headless: false,
  userDataDir: profile,
  extraPrefsFirefox: {
    'dom.w3c_touch_events.enabled': 1,
    'webgl.force-enabled': true,
    'media.autoplay.default': 0,
    'dom.serviceWorkers.enabled': true,
    'browser.shell.checkDefaultBrowser': false,
  },
});
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));

  const firstFrame = () => page.waitForFunction(() => window.sandsweepFirstFrameMs !== undefined, { timeout: 120000, polling: 200 });
  const state = () => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._sandsweep_state_json())));
  const playFor = (seconds) => page.waitForFunction(
      (t) => JSON.parse(Module.UTF8ToString(Module._sandsweep_state_json())).time >= t, { timeout: 120000, polling: 200 }, seconds);
  const cellsLeft = (s) => s.cellsLeft.reduce((a, b) => a + b, 0);
  // Waits in game time: Firefox may draw this page at a few frames a second when the machine is busy.
  const gameSeconds = async (seconds) => playFor((await state()).time + seconds);
  const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

  // One finger held down, steering towards a point of the ground (up the screen is +z).
  async function walkTo(x, z, tolerance = 0.5, limitMs = 60000) {
    const origin = { x: 195, y: 560 };
    await page.touchscreen.touchStart(origin.x, origin.y);
    const until = Date.now() + limitMs;
    let s = await state();
    while (Date.now() < until) {
      const dx = x - s.player[0], dz = z - s.player[1];
      const length = Math.hypot(dx, dz);
      if (length < tolerance) break;
      await page.touchscreen.touchMove(origin.x + (dx / length) * 60, origin.y - (dz / length) * 60);
      await sleep(40);
      s = await state();
    }
    await page.touchscreen.touchEnd();
    return Math.hypot(x - s.player[0], z - s.player[1]) < tolerance;
  }

  await page.goto(url);
  await firstFrame();
  await playFor(3.0);
  check(errors.length === 0, `the page loads without console errors ${errors.length ? JSON.stringify(errors) : ''}`);
  const gl2 = await page.evaluate(() => !!document.createElement('canvas').getContext('webgl2'));
  check(gl2, 'WebGL2 is there (Mesa under Xvfb)');

  // The dug surface's GPU path reads back the bytes the CPU backend draws, as in chromium.
  const started = await page.evaluate(() => Module._sandsweep_readback_start());
  let readback = { done: false };
  for (let i = 0; i < 100 && started && !readback.done; ++i) {
    await sleep(20);
    readback = await page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._sandsweep_readback_result())));
  }
  check(readback.done && readback.worst <= 1 && readback.marked > 100,
        `WebGL2 marks read back through the fence as the CPU draws them (${JSON.stringify(readback)})`);

  // A hidden page pauses the game; shown again, it goes on.
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  const hiddenAt = (await state()).time;
  await sleep(1500);
  const stillAt = (await state()).time;
  await setHidden(false);
  await sleep(1500);
  const shownAt = (await state()).time;
  check(stillAt - hiddenAt < 0.15 && shownAt > stillAt + 0.2,
        `a hidden page pauses and a shown one goes on (game time ${hiddenAt.toFixed(2)}, ${stillAt.toFixed(2)}, ${shownAt.toFixed(2)})`);

  const start = await state();
  await walkTo(start.player[0] + 3, start.player[1], 0.5, 10000);
  const moved = await state();
  const distance = Math.hypot(moved.player[0] - start.player[0], moved.player[1] - start.player[1]);
  check(distance > 2, `a touch drag moves the character (${distance.toFixed(2)} units)`);

  const before = cellsLeft(moved);
  const legs = [];
  for (const [x, z, t] of [[6, -19, 0.5], [6, -14, 0.5], [2, -8, 0.6]]) {
    // A leg that stalls (a finger sequence Firefox dropped, a slow frame at a corner) is walked once more
    // with a fresh touch.
    let ok = await walkTo(x, z, t, 30000);
    if (!ok) {
      console.log(`firefox: the walk to (${x}, ${z}) stalled at ${JSON.stringify((await state()).player)}; once more`);
      await sleep(500);
      ok = await walkTo(x, z, t, 30000);
    }
    legs.push(ok);
    if (!ok) break;
  }
  const reached = legs.every(Boolean) && legs.length === 3;
  console.log(`firefox: walked to the sand: ${legs}, at ${JSON.stringify((await state()).player)}, game time ${(await state()).time.toFixed(1)} s`);
  await gameSeconds(3);
  await walkTo(-1, -6, 0.6, 8000);
  await gameSeconds(2);
  // Firefox draws this page on the CPU at a lower frame rate than chromium: one more pass over the sand.
  await walkTo(4, -5, 0.6, 8000);
  await gameSeconds(2);
  const dug = await state();
  check(cellsLeft(dug) < before - 20,
        `a drag over the sand digs it (${before} -> ${cellsLeft(dug)} cells${reached ? '' : ', the walk cut short by a slow frame rate'})`);

  // The money on the stacks is claimed by walking over them, and saved.
  await walkTo(2, -14.5, 0.5);
  await gameSeconds(3);
  await walkTo(3.5, -14.5, 0.5);
  await gameSeconds(3);
  const s = await state();
  await page.reload();
  await firstFrame();
  const after = await state();
  check(s.money > 0 && after.money === s.money && after.length0 === s.length0,
        `a reload keeps the money (${s.money} -> ${after.money}) and the upgrade level (${s.length0} -> ${after.length0})`);

  await playFor(3.0);
  await page.screenshot({ path: shotPath });
  const colours = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const probe = document.createElement('canvas');
    probe.width = 64; probe.height = 128;
    const g = probe.getContext('2d');
    g.drawImage(c, 0, 0, 64, 128);
    const pixels = g.getImageData(0, 0, 64, 128).data;
    const seen = new Set();
    for (let i = 0; i < pixels.length; i += 4) seen.add((pixels[i] >> 4) * 256 + (pixels[i + 1] >> 4) * 16 + (pixels[i + 2] >> 4));
    return seen.size;
  });
  check(colours > 8, `the picture is not one colour (${colours} colours; saved as ${shotPath})`);
  check(errors.length === 0, `no console errors during play ${errors.length ? JSON.stringify(errors.slice(0, 3)) : ''}`);

  // A browser storage filled to its quota, in a context of its own (an empty storage): what it holds is
  // still played, the player is told, and the changes are kept once there is room again.
  {
    const full = await browser.createBrowserContext();
    const fullPage = await full.newPage();
    await fullPage.setViewport({ width: 390, height: 844, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
    await fullPage.goto(url + 'not-the-game');
    const filled = await fullPage.evaluate(() => {
      localStorage.setItem('sandsweep/RegularCurrency', 'int:999');
      let chunk = 'x'.repeat(1 << 20), n = 0;
      while (chunk.length > 0) {
        try { localStorage.setItem('filler/' + n++, chunk); } catch (e) { chunk = chunk.slice(0, chunk.length >> 1); }
      }
      try { localStorage.setItem('filler/probe', 'y'); return false; } catch (e) { return true; }
    });
    await fullPage.goto(url);
    await fullPage.waitForFunction(() => window.sandsweepFirstFrameMs !== undefined, { timeout: 120000, polling: 200 });
    await sleep(500);
    const stored = await fullPage.evaluate(() => JSON.parse(Module.UTF8ToString(Module._sandsweep_state_json())));
    const note = await fullPage.evaluate(() => {
      const n = document.getElementById('note');
      return { shown: getComputedStyle(n).display !== 'none', text: n.textContent };
    });
    check(filled && stored.money === 999, `a full storage still gives back the stored balance (${stored.money})`);
    check(note.shown && /storage is full/.test(note.text), `the page says progress cannot be kept ("${note.text}")`);
    await fullPage.evaluate(() => {
      for (let i = localStorage.length - 1; i >= 0; --i) {
        const k = localStorage.key(i);
        if (k.startsWith('filler/')) localStorage.removeItem(k);
      }
    });
    await sleep(3500);
    const kept = await fullPage.evaluate(() => ({
      level: localStorage.getItem('sandsweep/IsLevel0Unlocked'),
      shown: getComputedStyle(document.getElementById('note')).display !== 'none',
    }));
    check(kept.level === 'int:1' && !kept.shown,
          `with room again the waiting changes are kept and the note goes (${JSON.stringify(kept)})`);
    await full.close();
  }

  // Offline after one visit, and a new build taken on the next load.
  const controlled = await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller !== null,
                                                { timeout: 60000, polling: 200 }).then(() => true, () => false);
  check(controlled, 'the service worker controls the page after the first visit');
  if (controlled) {
    const cached = await page.evaluate(async () => (await caches.keys()).filter((k) => k.startsWith('sandsweep-')));
    served.server.closeAllConnections();
    await new Promise((done) => served.server.close(done));
    await page.reload();
    await firstFrame();
    await playFor(3.0);
    const offlineStart = await state();
    await walkTo(offlineStart.player[0] - 3, offlineStart.player[1], 0.5, 8000);
    const offlineMoved = await state();
    const offlineDistance = Math.hypot(offlineMoved.player[0] - offlineStart.player[0], offlineMoved.player[1] - offlineStart.player[1]);
    check(offlineDistance > 1, `with the network cut a reload starts and plays (a drag moves ${offlineDistance.toFixed(2)} units)`);

    appendFileSync(join(copy, 'sandsweep.js'), "\nwindow.sandsweepBuildMark = 'the new build';\n");
    execFileSync(process.execPath, [resolve('scripts/stamp-web-build.mjs'), copy]);
    served = await startServer(copy, served.port);
    await page.goto(url);
    await firstFrame();
    const told = await page.waitForFunction(() => window.sandsweepUpdatedTo !== undefined, { timeout: 60000, polling: 200 })
      .then(() => page.evaluate(async () => ({ build: window.sandsweepUpdatedTo,
                                               caches: (await caches.keys()).filter((k) => k.startsWith('sandsweep-')) })),
            () => null);
    check(told && told.caches.length === 1 && told.caches[0] === 'sandsweep-' + told.build && told.caches[0] !== cached[0],
          `a new build is fetched, the old cache dropped and the page told (${JSON.stringify(told)})`);
    await page.reload();
    await firstFrame();
    const mark = await page.evaluate(() => window.sandsweepBuildMark);
    check(mark === 'the new build', `the next load runs the new build (${mark})`);
  }
  if (!controlled) skip('offline play and the update', 'no service worker took the page');
} finally {
  await browser.close();
  served.server.closeAllConnections();
  served.server.close();
  rmSync(copy, { recursive: true, force: true });
  rmSync(profile, { recursive: true, force: true });
}
if (failures.length) {
  console.error(`${failures.length} firefox check(s) failed`);
  process.exit(1);
}
