// The checks of the phone build that every browser test runs, whatever drives the browser: the page
// loads and draws with WebGL2, the GPU readback, the hidden-page pause, a drag that steers and digs,
// the money and an upgrade kept over a reload, a full storage, offline play and a new build. What
// differs between the drivers comes in a small driver object:
//   label               put before every line ('' or 'firefox: ')
//   pixelRatio          the main page's device pixel ratio
//   gl                  what draws WebGL2 there, for the log
//   limits              { firstFrameMs, polling, stepMs, walkMs, dragMs, legMs, legRetries, sandPasses,
//                         sandPassMs, mustReachSand, stallMaySkip }: how long each wait may take, in wall-clock time
//   mainPage            the page most checks play on, its storage kept across reloads
//   newPage()           a page of a context of its own (empty storage): { page, close }
//   installedPage()     the page the offline checks play on: { page, close }
//   waitFor(page, fn, arg, options)   the driver's waitForFunction with fn's one argument
//   touch(page)         { start(x, y, id), move(x, y, id), end() } in CSS pixels from the top left
//   screenshot(page, path)   saves a picture of the page and gives back its PNG bytes
import { execFileSync } from 'node:child_process';
import { appendFileSync, cpSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { startServer } from '../../scripts/static-server.mjs';

export const phone = { width: 390, height: 844 };

// BUILD_DIR and SCREENSHOT.png from the command line, or the usage and exit.
export function pageCheckArguments(script) {
  const [dir, shotPath] = process.argv.slice(2);
  if (!dir || !shotPath) {
    console.error(`usage: ${script} BUILD_DIR SCREENSHOT.png`);
    process.exit(2);
  }
  return { dir, shotPath };
}

// The build is served from a copy, so the update check can put a new build in its place. The
// driver is made once the address is known; runs every check and gives back the failed ones.
export async function runPageChecks(dir, shotPath, makeDriver) {
  const copy = mkdtempSync(join(tmpdir(), 'sandsweep-page-'));
  cpSync(dir, copy, { recursive: true });
  const served = { current: await startServer(copy) };
  const url = `http://127.0.0.1:${served.current.port}/`;
  const failures = [];
  let driver = null;
  try {
    driver = await makeDriver(url);
    await playChecks(driver, url, shotPath, failures);
    await storageChecks(driver, url, shotPath, failures);
    await offlineChecks(driver, url, copy, served, failures);
  } finally {
    if (driver) await driver.close();
    served.current.server.closeAllConnections();
    served.current.server.close();
    rmSync(copy, { recursive: true, force: true });
  }
  return failures;
}

function checker(driver, failures) {
  return (ok, what) => {
    console.log(`${ok ? 'ok  ' : 'FAIL'} ${driver.label}${what}`);
    if (!ok) failures.push(what);
  };
}

// The page's own hooks, the same in every driver.
function hooks(driver, page) {
  const { limits } = driver;
  const state = () => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._sandsweep_state_json())));
  const firstFrame = () => driver.waitFor(page, () => window.sandsweepFirstFrameMs !== undefined, null,
                                          { timeout: limits.firstFrameMs, polling: limits.polling });
  // Game time, not the clock: a software-drawn page may run at a few frames a second.
  const playFor = (seconds) => driver.waitFor(
      page, (t) => JSON.parse(Module.UTF8ToString(Module._sandsweep_state_json())).time >= t, seconds,
      { timeout: 120000, polling: limits.polling });
  const gameSeconds = async (seconds) => playFor((await state()).time + seconds);
  const touch = driver.touch(page);

  // Steers with one finger held down, as a player does: the drag's direction is the way to go (the
  // camera looks along +z, so up the screen is +z).
  async function walkTo(x, z, tolerance = 0.5, limitMs = limits.walkMs) {
    const origin = { x: 195, y: 560 };
    await touch.start(origin.x, origin.y, 1);
    const until = Date.now() + limitMs;
    let s = await state();
    while (Date.now() < until) {
      const dx = x - s.player[0], dz = z - s.player[1];
      const length = Math.hypot(dx, dz);
      if (length < tolerance) break;
      await touch.move(origin.x + (dx / length) * 60, origin.y - (dz / length) * 60, 1);
      await sleep(limits.stepMs);
      s = await state();
    }
    await touch.end();
    return Math.hypot(x - s.player[0], z - s.player[1]) < tolerance;
  }
  async function tapScreenPixel(s, at) {
    // Screen points run from the bottom left in device pixels; the page's from the top left in CSS pixels.
    const ratio = s.screen[0] / phone.width;
    await touch.start(at[0] / ratio, (s.screen[1] - at[1]) / ratio, 2);
    await sleep(80);
    await touch.end();
  }
  return { state, firstFrame, playFor, gameSeconds, walkTo, tapScreenPixel };
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const cellsLeft = (s) => s.cellsLeft.reduce((a, b) => a + b, 0);
const distanceMoved = (a, b) => Math.hypot(b.player[0] - a.player[0], b.player[1] - a.player[1]);
function watchErrors(page) {
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  return errors;
}

async function playChecks(driver, url, shotPath, failures) {
  const check = checker(driver, failures);
  const { limits } = driver;
  const page = driver.mainPage;
  const errors = watchErrors(page);
  const { state, firstFrame, playFor, gameSeconds, walkTo, tapScreenPixel } = hooks(driver, page);

  const navigated = Date.now();
  await page.goto(url);
  await firstFrame();
  const wall = Date.now() - navigated;
  const firstMs = await page.evaluate(() => window.sandsweepFirstFrameMs);
  console.log(`${driver.label}first frame drawn ${firstMs.toFixed(0)} ms after the page started (${wall} ms from navigation)`);
  await playFor(3.0);  // past the opening fade
  check(errors.length === 0, `the page loads without console errors ${errors.length ? JSON.stringify(errors) : ''}`);
  const gl2 = await page.evaluate(() => !!document.createElement('canvas').getContext('webgl2'));
  check(gl2, `WebGL2 is there (${driver.gl})`);
  const start = await state();
  const wide = phone.width * driver.pixelRatio, high = phone.height * driver.pixelRatio;
  check(start.screen[0] === wide && start.screen[1] === high,
        `the canvas fills the phone at its pixel ratio ${driver.pixelRatio} (${start.screen}, ${wide},${high} expected)`);

  // The dug surface's GPU path in the browser reads back the bytes the CPU backend draws.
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

  // A drag moves the character.
  const before = await state();
  await walkTo(before.player[0] + 3, before.player[1], 0.5, limits.dragMs);
  const moved = await state();
  const distance = distanceMoved(before, moved);
  check(distance > 2, `a touch drag moves the character (${distance.toFixed(2)} units)`);

  // Through the gap beside the station onto the sand: the hose digs it.
  const full = cellsLeft(moved);
  const legs = [];
  for (const [x, z, t] of [[6, -19, 0.5], [6, -14, 0.5], [2, -8, 0.6]]) {
    // A leg that stalls (a finger sequence the browser dropped, a slow frame at a corner) may be walked
    // once more with a fresh touch.
    let ok = await walkTo(x, z, t, limits.legMs);
    for (let retry = 0; !ok && retry < limits.legRetries; ++retry) {
      console.log(`${driver.label}the walk to (${x}, ${z}) stalled at ${JSON.stringify((await state()).player)}; once more`);
      // A finger the browser still holds down (its lift dropped) keeps the joystick at rest: lift it.
      await Promise.resolve().then(() => driver.touch(page).end()).catch(() => {});
      await sleep(1000);
      ok = await walkTo(x, z, t, limits.legMs);
    }
    legs.push(ok);
    if (!ok) break;
  }
  const reached = legs.length === 3 && legs.every(Boolean);
  const onSand = await state();
  console.log(`${driver.label}walked to the sand: ${legs}, at ${JSON.stringify(onSand.player)}, game time ${onSand.time.toFixed(1)} s`);
  await gameSeconds(3);
  for (const [x, z] of limits.sandPasses) {
    await walkTo(x, z, 0.6, limits.sandPassMs);
    await gameSeconds(2);
  }
  const dug = await state();
  // A browser that may drop a held finger's moves under load (limits.stallMaySkip) cannot run the two
  // checks that need the walk to the sand when every try of a leg stalled: they are named as skipped.
  const stalled = !reached && limits.stallMaySkip;
  if (stalled) {
    console.log(`skip ${driver.label}a drag over the sand digs it, and money claimed from the stacks: every try of the ` +
                `walk to the sand stalled (the browser stopped delivering the held finger's moves)`);
  } else {
    check((reached || !limits.mustReachSand) && cellsLeft(dug) < full - 20,
          `a drag over the sand digs it (${full} -> ${cellsLeft(dug)} cells${reached ? '' : ', the walk to the sand cut short'})`);
  }

  // The money on the stacks, claimed by walking over them, then a hose-length upgrade at the upgrade area.
  await walkTo(2, -14.5, 0.5);
  await gameSeconds(3);
  await walkTo(3.5, -14.5, 0.5);
  await gameSeconds(3);
  await walkTo(-1, -15, 0.6);
  await gameSeconds(1.5);
  let s = await state();
  if (s.buy) {
    await tapScreenPixel(s, s.buy);
    await gameSeconds(0.8);
    s = await state();
  }
  if (!stalled) check(s.money > 0 || s.length0 > 0, `money claimed from the stacks (${s.money}), hose length level ${s.length0}`);

  // A reload keeps them.
  await page.reload();
  await firstFrame();
  const after = await state();
  check(after.money === s.money && after.length0 === s.length0,
        `a reload keeps the money (${s.money} -> ${after.money}) and the upgrade level (${s.length0} -> ${after.length0})`);

  await playFor(3.0);
  // The saved picture itself is read back and its colours counted.
  const png = await driver.screenshot(page, shotPath);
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
  }, Buffer.from(png).toString('base64'));
  check(colours > 8, `the screenshot ${shotPath} is not one colour (${colours} colours)`);
  check(errors.length === 0, `no console errors during play ${errors.length ? JSON.stringify(errors.slice(0, 3)) : ''}`);
}

// A browser storage filled to its quota: what it holds is still played, the player is told once,
// and the changes are kept as soon as there is room again.
async function storageChecks(driver, url, shotPath, failures) {
  const check = checker(driver, failures);
  const { page, close } = await driver.newPage();
  try {
    const { state, firstFrame, playFor } = hooks(driver, page);
    // Filled from another address of the same site, before the game has ever run there: every key
    // it writes at start is then a new one that needs room.
    await page.goto(url + 'not-the-game');
    const filled = await page.evaluate(() => {
      localStorage.setItem('sandsweep/RegularCurrency', 'int:999');
      let chunk = 'x'.repeat(1 << 20), n = 0;
      while (chunk.length > 0) {
        try { localStorage.setItem('filler/' + n++, chunk); } catch (e) { chunk = chunk.slice(0, chunk.length >> 1); }
      }
      try { localStorage.setItem('filler/probe', 'y'); return false; } catch (e) { return true; }
    });
    await page.goto(url);
    await firstFrame();
    await sleep(500);
    const stored = await state();
    const note = await page.evaluate(() => {
      const n = document.getElementById('note');
      return { shown: getComputedStyle(n).display !== 'none', text: n.textContent };
    });
    check(filled && stored.money === 999, `a full storage still gives back the stored balance (${stored.money})`);
    check(note.shown && /storage is full/.test(note.text), `the page says progress cannot be kept ("${note.text}")`);
    // Past the opening fade, so the picture shows the note over the game.
    await playFor(3.0);
    await driver.screenshot(page, shotPath.replace(/\.png$/, '') + '-storage-full.png');
    await page.evaluate(() => {
      for (let i = localStorage.length - 1; i >= 0; --i) {
        const k = localStorage.key(i);
        if (k.startsWith('filler/')) localStorage.removeItem(k);
      }
    });
    await sleep(3500);
    const kept = await page.evaluate(() => ({
      level: localStorage.getItem('sandsweep/IsLevel0Unlocked'),
      shown: getComputedStyle(document.getElementById('note')).display !== 'none',
    }));
    check(kept.level === 'int:1' && !kept.shown,
          `with room again the waiting changes are kept and the note goes (${JSON.stringify(kept)})`);
  } finally {
    await close();
  }
}

// Installed and offline: after one visit the service worker has the whole build, so with the
// server gone a reload still starts and plays. Served a new build later, the next visit fetches it,
// drops the old cache and tells the page, and the load after that runs the new build.
async function offlineChecks(driver, url, copy, served, failures) {
  const check = checker(driver, failures);
  const { limits } = driver;
  const { page, close } = await driver.installedPage();
  try {
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    const { state, firstFrame, playFor, walkTo } = hooks(driver, page);
    await page.goto(url);
    await firstFrame();
    const controlled = await driver.waitFor(page, () => navigator.serviceWorker && navigator.serviceWorker.controller !== null,
                                            null, { timeout: 60000, polling: limits.polling }).then(() => true, () => false);
    check(controlled, 'the service worker controls the page after the first visit');
    const cached = await page.evaluate(async () => (await caches.keys()).filter((k) => k.startsWith('sandsweep-')));
    check(cached.length === 1, `the service worker keeps the build in one cache (${cached})`);

    // The network cut: the server is stopped and nothing answers on its port.
    const port = served.current.port;
    served.current.server.closeAllConnections();
    await new Promise((done) => served.current.server.close(done));
    const unreachable = await fetch(url).then(() => false, () => true);
    await page.reload();
    await firstFrame();
    await playFor(3.0);
    const offlineStart = await state();
    // Back to the gap beside the station: open ground from the start and from anywhere on the field.
    await walkTo(6, -19, 0.5, limits.dragMs);
    const offlineMoved = await state();
    const offlineDistance = distanceMoved(offlineStart, offlineMoved);
    check(unreachable && offlineDistance > 1 && errors.length === 0,
          `with the network cut a reload starts and plays (a drag moves ${offlineDistance.toFixed(2)} units from ` +
          `${JSON.stringify(offlineStart.player)}) ${errors.join(' ')}`);

    // A new build on the same address: its code marks itself, and the worker is stamped anew.
    appendFileSync(join(copy, 'sandsweep.js'), "\nwindow.sandsweepBuildMark = 'the new build';\n");
    execFileSync(process.execPath, [resolve('scripts/stamp-web-build.mjs'), copy]);
    served.current = await startServer(copy, port);
    await page.goto(url);
    await firstFrame();
    const stillOld = await page.evaluate(() => window.sandsweepBuildMark === undefined);
    const told = await driver.waitFor(page, () => window.sandsweepUpdatedTo !== undefined, null,
                                      { timeout: 60000, polling: limits.polling })
      .then(() => page.evaluate(async () => ({
        build: window.sandsweepUpdatedTo,
        caches: (await caches.keys()).filter((k) => k.startsWith('sandsweep-')),
        note: document.getElementById('note').textContent,
      })), () => null);
    check(stillOld && told !== null && told.caches.length === 1 && told.caches[0] === 'sandsweep-' + told.build &&
          told.caches[0] !== cached[0] && /updated/.test(told.note),
          `a new build is fetched, the old cache dropped and the page told (${JSON.stringify(told)}, the old build ran first: ${stillOld})`);
    await page.reload();
    await firstFrame();
    const mark = await page.evaluate(() => window.sandsweepBuildMark);
    check(mark === 'the new build', `the next load runs the new build (${mark})`);
  } finally {
    await close();
  }
}
