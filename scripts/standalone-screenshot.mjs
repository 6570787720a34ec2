// A picture of the phone build as it runs once added to a home screen: opened at the manifest's
// start address in an app window of its own (chromium --app: no address bar, no tabs), on a 390 x 844
// phone, four seconds in. Uses Debian's chromium through playwright-core (installed under build/ by
// scripts/web-browser-test).
//   node scripts/standalone-screenshot.mjs BUILD_DIR OUT.png
import { createRequire } from 'node:module';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { startServer } from './static-server.mjs';

const [dir = 'build/web', out = 'docs/phone-home-screen.png'] = process.argv.slice(2);
const modules = resolve(process.env.SANDSWEEP_NODE_MODULES || 'build/web-node');
const { chromium } = createRequire(modules + '/package.json')('playwright-core');
const manifest = JSON.parse(readFileSync(join(dir, 'manifest.webmanifest'), 'utf8'));

const { server, port } = await startServer(dir);
const start = new URL(manifest.start_url, `http://127.0.0.1:${port}/`).href;
// An app window, as a home screen's icon opens: no address bar, no tabs (needs a display: xvfb-run).
const profile = mkdtempSync(join(tmpdir(), 'sandsweep-app-'));
const browser = await chromium.launchPersistentContext(profile, { executablePath: '/usr/bin/chromium', headless: false,
  viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', `--app=${start}`] });
try {
  const page = browser.pages()[0] || await browser.waitForEvent('page');
  if (page.url() !== start) await page.goto(start);
  await page.waitForFunction(() => window.sandsweepFirstFrameMs !== undefined, null, { timeout: 90000 });
  const mode = await page.evaluate(() => ['fullscreen', 'standalone', 'minimal-ui', 'browser']
    .find((m) => matchMedia(`(display-mode: ${m})`).matches));
  await page.waitForTimeout(4000);
  await page.screenshot({ path: out });
  console.log(`saved ${out} (an app window at ${start}, display-mode ${mode}, ${manifest.name}, theme ${manifest.theme_color})`);
} finally {
  await browser.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
