// The phone build in Debian's Firefox ESR, driven through WebDriver BiDi by puppeteer-core, on a
// phone-sized touch viewport, running the page checks of page_checks.mjs; run under Xvfb so that
// WebGL2 is drawn by Mesa.
//   SANDSWEEP_NODE_MODULES=DIR node tests/web/firefox_test.mjs BUILD_DIR SCREENSHOT.png
import { mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pageCheckArguments, phone, runPageChecks } from './page_checks.mjs';

const modules = resolve(process.env.SANDSWEEP_NODE_MODULES || 'build/web-node');
const puppeteer = createRequire(modules + '/package.json')('puppeteer-core');
const { dir, shotPath } = pageCheckArguments('firefox_test.mjs');

const touchViewport = { ...phone, deviceScaleFactor: 1, hasTouch: true, isMobile: true };
const failures = await runPageChecks(dir, shotPath, async () => {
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
  const mainPage = await browser.newPage();
  await mainPage.setViewport(touchViewport);
  return {
    label: 'firefox: ',
    pixelRatio: 1,
    gl: 'Mesa under Xvfb',
    // Firefox draws this page on the CPU at a lower frame rate than chromium, slower still on a busy
    // machine: longer walks, a stalled leg walked again (up to three times), and one more pass over the sand.
    limits: { firstFrameMs: 120000, polling: 200, stepMs: 40, walkMs: 60000, dragMs: 10000, legMs: 30000, legRetries: 3,
              sandPasses: [[-1, -6], [4, -5]], sandPassMs: 8000, mustReachSand: false,
              stallMaySkip: true },
    mainPage,
    newPage: async () => {
      const other = await browser.createBrowserContext();
      const page = await other.newPage();
      await page.setViewport(touchViewport);
      return { page, close: () => other.close() };
    },
    // The service worker is played in the profile's own context, where the main page has been.
    installedPage: async () => ({ page: mainPage, close: async () => {} }),
    waitFor: (page, fn, arg, options) => page.waitForFunction(fn, options, arg),
    touch: (page) => ({
      start: (x, y) => page.touchscreen.touchStart(x, y),
      move: (x, y) => page.touchscreen.touchMove(x, y),
      end: () => page.touchscreen.touchEnd(),
    }),
    screenshot: (page, path) => page.screenshot({ path }),
    close: async () => {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
});
if (failures.length) {
  console.error(`${failures.length} firefox check(s) failed`);
  process.exit(1);
}
