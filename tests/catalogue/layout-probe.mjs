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

/** A button by its text or accessible label (role queries skip what a modal dialog hides). */
const button = (scope, name) => scope.locator(`button:text-is("${name}"), button[aria-label="${name}"]`);

/** The rectangle the text itself covers, without the padding of its element. */
async function textBox(locator) {
  await locator.waitFor({ timeout: 30_000 });
  return locator.evaluate((element) => {
    const range = document.createRange();
    range.selectNodeContents(element);
    const r = range.getBoundingClientRect();
    return [Math.round(r.x), Math.round(r.y), Math.round(r.width), Math.round(r.height)];
  });
}

async function walk(browser, catalogueReachable) {
  const page = await browser.newPage({ viewport: { width: Number(width), height: Number(height) } });
  await page.route('**/*', (route) => provide(route, catalogueReachable));
  await page.goto(origin);
  for (const name of ['Orrest Library', 'Download']) {
    try {
      await button(page, name).first().waitFor({ state: 'attached', timeout: 15_000 });
    } catch {
      console.error(`the built page has no "${name}" button`);
      process.exit(1);
    }
  }
  const points = {};
  const click = async (name, locator) => {
    points[name] = await centre(locator);
    await locator.click();
  };
  await click('skipTour', button(page, 'Skip'));
  // What lies below the header moves with its height, which the engines' selects set differently.
  points.headerBottom = await page.locator('header').first().evaluate((h) => Math.round(h.getBoundingClientRect().bottom));
  points.fillsTab = await centre(button(page, 'Fills'));
  await click('libraryTab', button(page, 'Orrest Library'));
  if (!catalogueReachable) {
    points.errorText = await textBox(page.getByText("Couldn't reach the Orrest — check your connection."));
    await page.close();
    return points;
  }
  const tile = page.locator('button').filter({ hasText: 'Corvallen Drum Sessions' });
  points.firstTile = await box(page.locator('.grid > button').first().locator('div').first());
  await click('tile', tile);
  const firstRow = page.locator('li').filter({ has: button(page, 'Fill this loop') }).first();
  await click('audition', firstRow.locator('button').first());
  await click('pick', button(firstRow, 'Fill this loop'));
  // The fills screen enables its download once the picked loop's fills are built.
  const download = button(page, 'Download');
  await download.waitFor({ timeout: 30_000 });
  for (let tries = 0; !(await download.isEnabled()); tries++) {
    if (tries > 600) throw new Error('the fills of the picked loop were not built');
    await page.waitForTimeout(100);
  }
  // Measured from the bottom of the page, where the End key takes both engines.
  await page.keyboard.press('End');
  await page.waitForTimeout(500);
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
