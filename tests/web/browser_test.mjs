// The phone build in a real browser: Debian's chromium through playwright-core, on a phone-sized touch
// viewport, running the page checks of page_checks.mjs. Starts and stops its own server and browser.
//   SANDSWEEP_NODE_MODULES=DIR node tests/web/browser_test.mjs BUILD_DIR SCREENSHOT.png
// Exits 0 when every check holds; prints one line a check, and the time to the first drawn frame.
import { createRequire } from 'node:module';
import { resolve } from 'node:path';
import { pageCheckArguments, phone, runPageChecks } from './page_checks.mjs';

// playwright-core is installed under the build folder (scripts/web-browser-test), not here.
const modules = resolve(process.env.SANDSWEEP_NODE_MODULES || 'build/web-node');
const { chromium } = createRequire(modules + '/package.json')('playwright-core');
const { dir, shotPath } = pageCheckArguments('browser_test.mjs');

const failures = await runPageChecks(dir, shotPath, async () => {
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required'],
  });
  const context = await browser.newContext({ viewport: phone, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  const mainPage = await context.newPage();
  // Every context its own storage and its own service worker.
  const newPage = async () => {
    const other = await browser.newContext({ viewport: phone, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
    return { page: await other.newPage(), close: () => other.close() };
  };
  // Touches go in through the DevTools protocol, one session a page.
  const sessions = new Map();
  const send = async (page, type, touchPoints) => {
    if (!sessions.has(page)) sessions.set(page, await page.context().newCDPSession(page));
    await sessions.get(page).send('Input.dispatchTouchEvent', { type, touchPoints });
  };
  return {
    label: '',
    pixelRatio: 3,
    gl: 'SwiftShader through ANGLE',
    limits: { firstFrameMs: 90000, polling: 100, stepMs: 30, walkMs: 30000, dragMs: 8000, legMs: 30000, legRetries: 0,
              sandPasses: [[-1, -6]], sandPassMs: 6000, mustReachSand: true },
    mainPage,
    newPage,
    installedPage: newPage,
    waitFor: (page, fn, arg, options) => page.waitForFunction(fn, arg, options),
    touch: (page) => ({
      start: (x, y, id) => send(page, 'touchStart', [{ x, y, id }]),
      move: (x, y, id) => send(page, 'touchMove', [{ x, y, id }]),
      end: () => send(page, 'touchEnd', []),
    }),
    screenshot: (page, path) => page.screenshot({ path }),
    close: () => browser.close(),
  };
});
if (failures.length) {
  console.error(`${failures.length} browser check(s) failed`);
  process.exit(1);
}
