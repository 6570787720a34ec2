// The phone build in a real browser: Debian's chromium through playwright-core, on a phone-sized touch
// viewport. Starts and stops its own server and browser.
//   SANDSWEEP_NODE_MODULES=DIR node tests/web/browser_test.mjs BUILD_DIR SCREENSHOT.png
// Exits 0 when every check holds; prints one line a check, and the time to the first drawn frame.
import { execFileSync } from 'node:child_process';
import { appendFileSync, cpSync, mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { startServer } from '../../scripts/static-server.mjs';

// playwright-core is installed under the build folder (scripts/install-web-test-deps), not here.
const modules = resolve(process.env.SANDSWEEP_NODE_MODULES || 'build/web-node');
const { chromium } = createRequire(modules + '/package.json')('playwright-core');

const [dir, shotPath] = process.argv.slice(2);
if (!dir || !shotPath) {
  console.error('usage: browser_test.mjs BUILD_DIR SCREENSHOT.png');
  process.exit(2);
}

const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}

const { server, port } = await startServer(dir);
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required'],
});
try {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  const cdp = await context.newCDPSession(page);
  const url = `http://127.0.0.1:${port}/`;

  async function open() {
    const started = Date.now();
    await page.goto(url);
    await page.waitForFunction(() => window.sandsweepFirstFrameMs !== undefined, null, { timeout: 90000 });
    return { wall: Date.now() - started, page: await page.evaluate(() => window.sandsweepFirstFrameMs) };
  }
  const state = () => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._sandsweep_state_json())));
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  const cellsLeft = (s) => s.cellsLeft.reduce((a, b) => a + b, 0);

  // Steers with one finger held down, as a player does: the drag's direction is the way to go (the
  // camera looks along +z, so up the screen is +z).
  async function walkTo(x, z, tolerance = 0.5, limitMs = 30000) {
    const origin = { x: 195, y: 560 };
    await touch('touchStart', [{ x: origin.x, y: origin.y, id: 1 }]);
    const until = Date.now() + limitMs;
    let s = await state();
    while (Date.now() < until) {
      const dx = x - s.player[0], dz = z - s.player[1];
      const length = Math.hypot(dx, dz);
      if (length < tolerance) break;
      await touch('touchMove', [{ x: origin.x + (dx / length) * 60, y: origin.y - (dz / length) * 60, id: 1 }]);
      await page.waitForTimeout(30);
      s = await state();
    }
    await touch('touchEnd', []);
    return Math.hypot(x - s.player[0], z - s.player[1]) < tolerance;
  }
  async function tapScreenPixel(s, at) {
    // Screen points run from the bottom left in device pixels; the page's from the top left in CSS pixels.
    const ratio = s.screen[0] / 390;
    const x = at[0] / ratio, y = (s.screen[1] - at[1]) / ratio;
    await touch('touchStart', [{ x, y, id: 2 }]);
    await page.waitForTimeout(80);
    await touch('touchEnd', []);
  }

  // Game time, not the clock: a software-drawn page may run at a few frames a second.
  const playFor = (seconds) => page.waitForFunction(
      (t) => JSON.parse(Module.UTF8ToString(Module._sandsweep_state_json())).time >= t, seconds, { timeout: 120000, polling: 100 });
  const first = await open();
  console.log(`first frame drawn ${first.page.toFixed(0)} ms after the page started (${first.wall} ms from navigation)`);
  await playFor(3.0);  // past the opening fade
  check(errors.length === 0, `the page loads without console errors ${errors.length ? JSON.stringify(errors) : ''}`);
  const start = await state();
  check(start.screen[0] === 1170 && start.screen[1] === 2532, `the canvas fills the phone at its pixel ratio (${start.screen})`);

  // The dug surface's GPU path in the browser reads back the bytes the CPU backend draws.
  const started = await page.evaluate(() => Module._sandsweep_readback_start());
  let readback = { done: false };
  for (let i = 0; i < 100 && started && !readback.done; ++i) {
    await page.waitForTimeout(20);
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
  await page.waitForTimeout(1500);
  const stillAt = (await state()).time;
  await setHidden(false);
  await page.waitForTimeout(1500);
  const shownAt = (await state()).time;
  check(stillAt - hiddenAt < 0.15 && shownAt > stillAt + 0.2,
        `a hidden page pauses and a shown one goes on (game time ${hiddenAt.toFixed(2)}, ${stillAt.toFixed(2)}, ${shownAt.toFixed(2)})`);

  // A drag moves the character.
  await walkTo(start.player[0] + 3, start.player[1], 0.5, 8000);
  const moved = await state();
  const distance = Math.hypot(moved.player[0] - start.player[0], moved.player[1] - start.player[1]);
  check(distance > 2, `a touch drag moves the character (${distance.toFixed(2)} units)`);

  // Through the gap beside the station onto the sand: the hose digs it.
  const before = cellsLeft(moved);
  const reached = (await walkTo(6, -19)) && (await walkTo(6, -14)) && (await walkTo(2, -8, 0.6));
  await page.waitForTimeout(3000);
  await walkTo(-1, -6, 0.6, 6000);
  await page.waitForTimeout(2000);
  const dug = await state();
  check(reached && cellsLeft(dug) < before - 20, `a drag over the sand digs it (${before} -> ${cellsLeft(dug)} cells)`);

  // The money on the stacks, then a hose-length upgrade at the upgrade area.
  await walkTo(2, -14.5, 0.5);
  await page.waitForTimeout(3000);
  await walkTo(3.5, -14.5, 0.5);
  await page.waitForTimeout(3000);
  await walkTo(-1, -15, 0.6);
  await page.waitForTimeout(1500);
  let s = await state();
  if (s.buy) {
    await tapScreenPixel(s, s.buy);
    await page.waitForTimeout(800);
    s = await state();
  }
  check(s.money > 0 || s.length0 > 0, `money claimed from the stacks (${s.money}), hose length level ${s.length0}`);

  // A reload keeps them.
  await page.reload();
  await page.waitForFunction(() => window.sandsweepFirstFrameMs !== undefined, null, { timeout: 90000 });
  const after = await state();
  check(after.money === s.money && after.length0 === s.length0,
        `a reload keeps the money (${s.money} -> ${after.money}) and the upgrade level (${s.length0} -> ${after.length0})`);

  await playFor(3.0);
  // The saved picture itself is read back and its colours counted.
  const png = await page.screenshot({ path: shotPath });
  const colours = await page.evaluate(async (data) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const probe = document.createElement('canvas');
    probe.width = 64; probe.height = 128;
    const g = probe.getContext('2d');
    g.drawImage(image, 0, 0, 64, 128);
    const pixels = g.getImageData(0, 0, 64, 128).data;
    const seen = new Set();
    for (let i = 0; i < pixels.length; i += 4) seen.add((pixels[i] >> 4) * 256 + (pixels[i + 1] >> 4) * 16 + (pixels[i + 2] >> 4));
    return seen.size;
  }, png.toString('base64'));
  check(colours > 8, `the screenshot ${shotPath} is not one colour (${colours} colours)`);
  check(errors.length === 0, `no console errors during play ${errors.length ? JSON.stringify(errors.slice(0, 3)) : ''}`);

  // A browser storage filled to its quota: what it holds is still played, the player is told once,
  // and the changes are kept as soon as there is room again.
  {
    const full = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
    const fullPage = await full.newPage();
    // Filled from another address of the same site, before the game has ever run there: every key
    // it writes at start is then a new one that needs room.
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
    await fullPage.waitForFunction(() => window.sandsweepFirstFrameMs !== undefined, null, { timeout: 90000 });
    await fullPage.waitForTimeout(500);
    const stored = await fullPage.evaluate(() => JSON.parse(Module.UTF8ToString(Module._sandsweep_state_json())));
    const note = await fullPage.evaluate(() => {
      const n = document.getElementById('note');
      return { shown: getComputedStyle(n).display !== 'none', text: n.textContent, height: n.getBoundingClientRect().height };
    });
    check(filled && stored.money === 999, `a full storage still gives back the stored balance (${stored.money})`);
    check(note.shown && /storage is full/.test(note.text), `the page says progress cannot be kept ("${note.text}")`);
    // Past the opening fade, so the picture shows the note over the game.
    await fullPage.waitForFunction(() => JSON.parse(Module.UTF8ToString(Module._sandsweep_state_json())).time >= 3.0,
                                   null, { timeout: 120000, polling: 100 });
    await fullPage.screenshot({ path: shotPath.replace(/\.png$/, '') + '-storage-full.png' });
    await fullPage.evaluate(() => {
      for (let i = localStorage.length - 1; i >= 0; --i) {
        const k = localStorage.key(i);
        if (k.startsWith('filler/')) localStorage.removeItem(k);
      }
    });
    await fullPage.waitForTimeout(3500);
    const kept = await fullPage.evaluate(() => ({
      level: localStorage.getItem('sandsweep/IsLevel0Unlocked'),
      shown: getComputedStyle(document.getElementById('note')).display !== 'none',
    }));
    check(kept.level === 'int:1' && !kept.shown,
          `with room again the waiting changes are kept and the note goes (${JSON.stringify(kept)})`);
    await full.close();
  }

  // Installed and offline: after one visit the service worker has the whole build, so with the
  // server gone a reload still starts and plays. Served a new build later, the next visit fetches it,
  // drops the old cache and tells the page, and the load after that runs the new build.
  {
    const copy = mkdtempSync(join(tmpdir(), 'sandsweep-offline-'));
    try {
      cpSync(dir, copy, { recursive: true });
      let served = await startServer(copy);
      const at = `http://127.0.0.1:${served.port}/`;
      const app = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
      const appPage = await app.newPage();
      const appErrors = [];
      appPage.on('pageerror', (e) => appErrors.push(String(e)));
      const appCdp = await app.newCDPSession(appPage);
      const appState = () => appPage.evaluate(() => JSON.parse(Module.UTF8ToString(Module._sandsweep_state_json())));
      const firstFrame = () => appPage.waitForFunction(() => window.sandsweepFirstFrameMs !== undefined, null, { timeout: 90000 });
      const appPlayFor = (seconds) => appPage.waitForFunction(
          (t) => JSON.parse(Module.UTF8ToString(Module._sandsweep_state_json())).time >= t, seconds, { timeout: 120000, polling: 100 });
      await appPage.goto(at);
      await firstFrame();
      await appPage.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller !== null, null, { timeout: 60000 });
      const cached = await appPage.evaluate(async () => (await caches.keys()).filter((k) => k.startsWith('sandsweep-')));
      check(cached.length === 1, `the service worker keeps the build in one cache (${cached})`);

      // The network cut: the server is stopped and nothing answers on its port.
      served.server.closeAllConnections();
      await new Promise((done) => served.server.close(done));
      const unreachable = await fetch(at).then(() => false, () => true);
      await appPage.reload();
      await firstFrame();
      await appPlayFor(3.0);
      const offlineStart = await appState();
      await appCdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: 195, y: 560, id: 1 }] });
      for (let i = 0; i < 40; ++i) {
        await appCdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: 255, y: 560, id: 1 }] });
        await appPage.waitForTimeout(30);
      }
      await appCdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      const offlineMoved = await appState();
      const offlineDistance = Math.hypot(offlineMoved.player[0] - offlineStart.player[0], offlineMoved.player[1] - offlineStart.player[1]);
      check(unreachable && offlineDistance > 1 && appErrors.length === 0,
            `with the network cut a reload starts and plays (a drag moves ${offlineDistance.toFixed(2)} units) ${appErrors.join(' ')}`);

      // A new build on the same address: its code marks itself, and the worker is stamped anew.
      appendFileSync(join(copy, 'sandsweep.js'), "\nwindow.sandsweepBuildMark = 'the new build';\n");
      execFileSync(process.execPath, [resolve('scripts/stamp-web-build.mjs'), copy]);
      served = await startServer(copy, served.port);
      await appPage.goto(at);
      await firstFrame();
      const stillOld = await appPage.evaluate(() => window.sandsweepBuildMark === undefined);
      await appPage.waitForFunction(() => window.sandsweepUpdatedTo !== undefined, null, { timeout: 60000 });
      const told = await appPage.evaluate(async () => ({
        build: window.sandsweepUpdatedTo,
        caches: (await caches.keys()).filter((k) => k.startsWith('sandsweep-')),
        note: document.getElementById('note').textContent,
      }));
      check(stillOld && told.caches.length === 1 && told.caches[0] === 'sandsweep-' + told.build && told.caches[0] !== cached[0] &&
            /updated/.test(told.note),
            `a new build is fetched, the old cache dropped and the page told (${JSON.stringify(told)})`);
      await appPage.reload();
      await firstFrame();
      const mark = await appPage.evaluate(() => window.sandsweepBuildMark);
      check(mark === 'the new build', `the next load runs the new build (${mark})`);
      await app.close();
      served.server.closeAllConnections();
      served.server.close();
    } finally {
      rmSync(copy, { recursive: true, force: true });
    }
  }
} finally {
  await browser.close();
  server.close();
}
if (failures.length) {
  console.error(`${failures.length} browser check(s) failed`);
  process.exit(1);
}
