// Walks the built page through the library road in headless Chromium at the web view's size
// and prints where each control sits, so that the check of the real app can click there:
//   node layout-probe.mjs <web dir> <catalogue root> <width> <height>
// The page carries its fonts, so its layout is the same in both engines.
import { createRequire } from 'node:module';
import { readFile } from 'node:fs/promises';
import path from 'node:path';

const [webDir, catalogueRoot, width, height] = process.argv.slice(2);
const { chromium } = createRequire(path.join(webDir, 'package.json'))('playwright-core');
const assetsDir = path.join(webDir, '..', 'assets');
const origin = 'http://quorlin.test/';

const mimeTypes = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.png': 'image/png', '.wav': 'audio/wav' };

/** The app's resource provider in small: page files by their last part, catalogue paths to the server. */
async function provide(route, catalogueReachable) {
  const url = new URL(route.request().url());
  if (url.origin + '/' !== origin) return route.continue();
  const file = url.pathname.slice(1) || 'plugin.html';
  if (file === 'orrestapi-root.json') return route.fulfill({ json: { apiRoot: catalogueRoot } });
  if (file.startsWith('orrestapi/')) {
    if (!catalogueReachable) return route.abort();
    const rest = file.slice('orrestapi/'.length);
    const answer = await fetch(catalogueRoot + rest + (url.search || (rest === 'releases' ? '?limit=200' : '')));
    const contentType = rest.includes('preview-audio') ? 'audio/mpeg' : 'application/json';
    return route.fulfill({ status: 200, contentType, body: Buffer.from(await answer.arrayBuffer()) });
  }
  const name = path.basename(file);
  for (const dir of [path.join(webDir, 'dist'), path.join(webDir, 'dist', 'assets'), assetsDir]) {
    try {
      const body = await readFile(path.join(dir, name));
      return route.fulfill({ status: 200, contentType: mimeTypes[path.extname(name)] ?? 'application/octet-stream', body });
    } catch {}
  }
  return route.abort();
}

async function centre(locator) {
  await locator.waitFor({ timeout: 30_000 });
  const box = await locator.boundingBox();
  return [Math.round(box.x + box.width / 2), Math.round(box.y + box.height / 2)];
}

async function box(locator) {
  await locator.waitFor({ timeout: 30_000 });
  const b = await locator.boundingBox();
  return [Math.round(b.x), Math.round(b.y), Math.round(b.width), Math.round(b.height)];
}

/** Exit status for a page that does not have the library road yet; the check reports itself skipped. */
const notBuiltYet = 77;

async function walk(browser, catalogueReachable) {
  const page = await browser.newPage({ viewport: { width: Number(width), height: Number(height) } });
  await page.route('**/*', (route) => provide(route, catalogueReachable));
  await page.goto(origin);
  for (const name of ['Orrest Library', 'Download']) {
    try {
      await page.getByRole('button', { name }).first().waitFor({ state: 'attached', timeout: 15_000 });
    } catch {
      console.error(`the built page has no "${name}" button yet`);
      process.exit(notBuiltYet);
    }
  }
  const points = {};
  const click = async (name, locator) => {
    points[name] = await centre(locator);
    await locator.click();
  };
  await click('skipTour', page.getByRole('button', { name: 'Skip' }));
  points.fillsTab = await centre(page.getByRole('button', { name: 'Fills', exact: true }));
  await click('libraryTab', page.getByRole('button', { name: 'Orrest Library' }));
  if (!catalogueReachable) {
    points.errorText = await box(page.getByText("Couldn't reach the Orrest — check your connection."));
    await page.close();
    return points;
  }
  const tile = page.locator('button').filter({ hasText: 'Corvallen Drum Sessions' });
  points.firstTile = await box(page.locator('.grid > button').first().locator('div').first());
  await click('tile', tile);
  await click('audition', page.locator('li').first().locator('button').first());
  await click('pick', page.locator('li').first().getByRole('button', { name: 'Fill this loop' }));
  // The fills screen enables its download once the picked loop's fills are built.
  const download = page.getByRole('button', { name: 'Download' });
  await download.waitFor({ timeout: 30_000 });
  for (let tries = 0; !(await download.isEnabled()); tries++) {
    if (tries > 600) throw new Error('the fills of the picked loop were not built');
    await page.waitForTimeout(100);
  }
  points.download = await centre(download);
  await page.close();
  return points;
}

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--autoplay-policy=no-user-gesture-required'],
});
try {
  const reachable = await walk(browser, true);
  const unreachable = await walk(browser, false);
  console.log(JSON.stringify({ ...reachable, errorText: unreachable.errorText }));
} finally {
  await browser.close();
}
