// A picture of the phone build as it runs once installed from a home screen: chromium installs the
// served build as a web app (from its manifest, in a fresh profile), is told to open it in a window
// of its own, as "Open in window" does (an app installed through DevTools opens in a tab until then),
// and launches it; the page must then match (display-mode: standalone), else this fails (a desktop
// app window has no full screen mode, so the manifest's fullscreen falls back to standalone). The app
// window is sized so that the page gets 390 x 844 CSS pixels (a phone), at a device pixel ratio of 2;
// as chromium keeps an app window wider than that, the page's size is then set to the phone's. The
// picture of the page, four seconds in, holds no window frame or title bar.
// Uses Debian's chromium through playwright-core (installed under build/ by scripts/web-browser-test),
// headful, so it needs a display:
//   xvfb-run -a -s "-screen 0 1600x2000x24" node scripts/standalone-screenshot.mjs BUILD_DIR OUT.png
import { createRequire } from 'node:module';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { startServer } from './static-server.mjs';

const [dir = 'build/web', out = 'docs/phone-home-screen.png'] = process.argv.slice(2);
const modules = resolve(process.env.SANDSWEEP_NODE_MODULES || 'build/web-node');
const { chromium } = createRequire(modules + '/package.json')('playwright-core');
const manifest = JSON.parse(readFileSync(join(dir, 'manifest.webmanifest'), 'utf8'));
const phone = { width: 390, height: 844 };

function fail(text) {
  console.error(`standalone-screenshot: ${text}`);
  process.exitCode = 1;
}

const { server, port } = await startServer(dir);
const page0 = `http://127.0.0.1:${port}/`;
const start = new URL(manifest.start_url, new URL('manifest.webmanifest', page0)).href;
// The app's identity as the browser computes it: the manifest's id against the start page's origin.
const manifestId = new URL(manifest.id ?? manifest.start_url, new URL(start).origin).href.replace(/#.*/, '');
const profile = mkdtempSync(join(tmpdir(), 'sandsweep-app-'));
const context = await chromium.launchPersistentContext(profile, { executablePath: '/usr/bin/chromium',
  headless: false, viewport: null,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--force-device-scale-factor=2'] });
try {
  const browserSession = await context.browser().newBrowserCDPSession();
  await browserSession.send('PWA.install', { manifestId, installUrlOrBundleUrl: start });
  await browserSession.send('PWA.changeAppUserSettings', { manifestId, displayMode: 'standalone' });
  const { targetId } = await browserSession.send('PWA.launch', { manifestId });
  const { windowId } = await browserSession.send('Browser.getWindowForTarget', { targetId });

  // The app's page in the window it was launched in.
  const scope = new URL(manifest.scope ?? './', start).href;
  let page;
  for (const until = Date.now() + 30000; !page && Date.now() < until;) {
    for (const candidate of context.pages().filter((each) => each.url().startsWith(scope))) {
      const session = await context.newCDPSession(candidate);
      const { targetInfo } = await session.send('Target.getTargetInfo');
      const window = await browserSession.send('Browser.getWindowForTarget', { targetId: targetInfo.targetId });
      await session.detach();
      if (window.windowId === windowId) page = candidate;
    }
    if (!page) await new Promise((done) => setTimeout(done, 200));
  }
  if (!page) throw new Error(`no page of the app showed up in its window (target ${targetId})`);

  // The window as big as its frame plus a phone's screen.
  const inner = () => page.evaluate(() => ({ width: innerWidth, height: innerHeight, outerWidth, outerHeight }));
  const before = await inner();
  await browserSession.send('Browser.setWindowBounds', { windowId, bounds: {
    width: phone.width + before.outerWidth - before.width, height: phone.height + before.outerHeight - before.height } });
  await page.waitForFunction(({ width, height }) => innerWidth === width && innerHeight === height, phone,
    { timeout: 10000 }).catch(() => {});
  // Chromium keeps an app window at least 500 pixels wide inside its frame: where the window cannot be
  // narrowed to a phone's width, the page's own size is set to a phone's (the display mode stays the
  // app window's own).
  const sized = await inner();
  if (sized.width !== phone.width || sized.height !== phone.height) {
    const pageSession = await context.newCDPSession(page);
    await pageSession.send('Emulation.setDeviceMetricsOverride', { ...phone, deviceScaleFactor: 2, mobile: false });
    console.log(`the window gives the page ${sized.width} x ${sized.height} at its smallest; ` +
      `the page is set to ${phone.width} x ${phone.height}`);
  }

  await page.waitForFunction(() => window.sandsweepFirstFrameMs !== undefined, null, { timeout: 90000 });
  await page.waitForTimeout(4000);
  const seen = await page.evaluate(() => ({
    mode: ['fullscreen', 'standalone', 'minimal-ui', 'browser'].find((m) => matchMedia(`(display-mode: ${m})`).matches),
    width: innerWidth, height: innerHeight, ratio: devicePixelRatio, url: location.href }));
  const { bounds } = await browserSession.send('Browser.getWindowBounds', { windowId });
  console.log(`app ${manifestId} opened ${seen.url} in window ${bounds.width} x ${bounds.height}: page ` +
    `${seen.width} x ${seen.height} at ratio ${seen.ratio}, display-mode ${seen.mode}`);
  if (seen.mode !== 'standalone') {
    fail(`the page matches display-mode ${seen.mode}, not standalone: no picture taken`);
  } else if (seen.width !== phone.width || seen.height !== phone.height) {
    fail(`the page is ${seen.width} x ${seen.height}, not ${phone.width} x ${phone.height}: no picture taken`);
  } else {
    await page.screenshot({ path: out });
    console.log(`saved ${out} (${manifest.name}, theme ${manifest.theme_color})`);
  }
} catch (error) {
  fail(error.message);
} finally {
  await context.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
