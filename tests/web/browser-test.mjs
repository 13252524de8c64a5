// The web build in a real browser: serves build/web on 127.0.0.1, loads it in headless
// Chromium, taps PLAY, drags and lifts to fire a volley through the page's own mouse input,
// compares the screenshot with the desktop runner's picture of the same seed and script,
// reloads the page and checks that the coin balance and the high score survived, and checks
// that a second tab is refused.
//
//   node tests/web/browser-test.mjs --web build/web --native build/release/skyvolley
//
// Prints one line per check and "N passed, N failed" at the end; exits non-zero on a failure.
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchChromium, serveFolder, waitFor, withTimeout } from './browser.mjs';
import { comparePictures, decodePng } from './png.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const kSeed = 7;
const kWidth = 540;
const kHeight = 960;
const kReferenceWidth = 1080;
const kLoadSeconds = 90;
const kTestSeconds = 600;

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at > 0 && process.argv[at + 1] ? process.argv[at + 1] : fallback;
}

const webFolder = resolve(option('--web', 'build/web'));
const nativeBinary = resolve(option('--native', 'build/release/skyvolley'));
const failuresFolder = resolve(option('--failures', 'screenshot-failures'));
const scriptFile = join(here, 'volley.script');

function scriptLines() {
  return readFileSync(scriptFile, 'utf8').split('\n').map((line) => line.trim())
    .filter((line) => line !== '' && !line.startsWith('#'));
}

// The desktop runner's state and picture after the script, drawn by the window's own code.
function desktopReference(work) {
  const picture = join(work, 'desktop.png');
  const commands =
    [...scriptLines(), 'state', `screenshot ${picture} ${kWidth} ${kHeight}`, 'quit'].join('\n') + '\n';
  const run = spawnSync(nativeBinary,
    ['--headless', '--seed', String(kSeed), '--data-dir', join(work, 'desktop-data')],
    { input: commands, encoding: 'utf8', timeout: 120000 });
  if (run.error) throw new Error(`cannot run ${nativeBinary}: ${run.error.message}`);
  const replies = run.stdout.trim().split('\n').map((line) => JSON.parse(line));
  const failed = replies.find((reply) => !reply.ok);
  if (run.status !== 0 || failed) {
    throw new Error(`the desktop runner failed (${run.status}): ${JSON.stringify(failed)}\n${run.stderr.slice(-2000)}`);
  }
  const { ok, command, ...state } = replies.find((reply) => reply.command === 'state');
  return { state, picture: readFileSync(picture) };
}

// The first place two states part, as a path and the two values.
function firstDifference(actual, expected, path = '') {
  if (typeof actual !== 'object' || actual === null || typeof expected !== 'object' || expected === null) {
    return Object.is(actual, expected) ? null : `${path}: ${JSON.stringify(actual)} in the page, ${JSON.stringify(expected)} on the desktop`;
  }
  for (const key of new Set([...Object.keys(actual), ...Object.keys(expected)])) {
    const difference = firstDifference(actual[key], expected[key], `${path}.${key}`);
    if (difference) return difference;
  }
  return null;
}

// The script's lines through the page: the mouse is the finger, and every frame is one of the
// runner's fixed frames, run by the page's hook while the animation frames are held.
class PagePlayer {
  constructor(page) {
    this.page = page;
    this.scale = kWidth / kReferenceWidth;  // reference pixels to the page's CSS pixels
  }

  async hook(call) {
    const reply = await this.page.evaluate(`skyvolleyTest.${call}`);
    if (!reply || !reply.ok) throw new Error(`skyvolleyTest.${call}: ${JSON.stringify(reply)}`);
    return reply;
  }

  async frames(count) {
    if (count > 0) await this.hook(`advance(${count})`);
  }

  async mouse(type, x, y) {
    await this.page.send('Input.dispatchMouseEvent', {
      type, x: x * this.scale, y: y * this.scale, button: 'left',
      buttons: type === 'mouseReleased' ? 0 : 1, clickCount: type === 'mouseMoved' ? 0 : 1,
    });
  }

  // A tap of a real finger (touch events, not the mouse) on a control.
  async fingerTap(name) {
    const control = await this.hook(`control(${JSON.stringify(name)})`);
    const point = [{ x: control.x * this.scale, y: control.y * this.scale, id: 1 }];
    await this.page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point });
    await this.frames(2);
    await this.page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await this.frames(1);
  }

  async play(line) {
    const words = line.split(/\s+/);
    if (words[0] === 'tap') {
      // As the runner's tap: down, one frame, another, up on the third.
      const control = await this.hook(`control(${JSON.stringify(words[1])})`);
      this.at = [control.x, control.y];
      await this.mouse('mousePressed', ...this.at);
      await this.frames(2);
      await this.mouse('mouseReleased', ...this.at);
      await this.frames(1);
    } else if (words[0] === 'touch' && words[1] === 'down') {
      this.at = [Number(words[2]), Number(words[3])];
      await this.mouse('mousePressed', ...this.at);
      await this.frames(1);
    } else if (words[0] === 'touch' && words[1] === 'move') {
      this.at = [Number(words[2]), Number(words[3])];
      await this.mouse('mouseMoved', ...this.at);
      await this.frames(1);
    } else if (words[0] === 'touch' && words[1] === 'up') {
      await this.mouse('mouseReleased', ...this.at);
      await this.frames(1);
    } else if (words[0] === 'wait') {
      await this.frames(Math.round(Number(words[1]) * 60));
    } else {
      throw new Error(`the browser test cannot play '${line}'`);
    }
  }
}

async function openGame(browser, origin) {
  const page = await browser.newPage(`${origin}/index.html?seed=${kSeed}&renderer=software&hold`);
  await waitFor(page, 'window.skyvolleyTest && skyvolleyTest.status().ok', kLoadSeconds, 'the game starting');
  return page;
}

async function screenshot(page) {
  const { data } = await page.send('Page.captureScreenshot', { format: 'png' }, 60);
  return Buffer.from(data, 'base64');
}

const results = [];
async function check(name, body) {
  try {
    await body();
    results.push(true);
    console.log(`[ PASS ] ${name}`);
  } catch (error) {
    results.push(false);
    console.log(`[ FAIL ] ${name}\n         ${String(error.message).split('\n').join('\n         ')}`);
  }
}

async function main() {
  const work = mkdtempSync(join(tmpdir(), 'skyvolley-web-test-'));
  const { server, origin } = await serveFolder(webFolder);
  const browser = await launchChromium();
  try {
    const page = await openGame(browser, origin);
    const player = new PagePlayer(page);
    let before;

    let desktop;
    await check('sound starts with the first tap, and a volley fired through the page leaves the game as the desktop runner leaves it', async () => {
      await player.frames(1);  // the runner's first frame, run before it reads a command
      const soundState = "(Module.SDL2 && Module.SDL2.audioContext) ? Module.SDL2.audioContext.state : 'none'";
      const soundBefore = await page.evaluate(soundState);
      for (const line of scriptLines()) await player.play(line);
      const soundAfter = await page.evaluate(soundState);
      if (soundBefore === 'none' && soundAfter === 'none') {
        console.log('[ NOTE ] the game opened no sound device, so the start of sound is not checked');
      } else if (soundBefore !== 'suspended' || soundAfter !== 'running') {
        throw new Error(`sound was ${soundBefore} before the first tap and ${soundAfter} after it`);
      }
      desktop = desktopReference(work);
      const { ok, ...state } = await player.hook('state()');
      const difference = firstDifference(state, desktop.state);
      if (difference) throw new Error(`the states part at ${difference}`);
    });

    await check('the page draws that volley as the desktop picture of the same script', async () => {
      if (!desktop) throw new Error('no desktop picture (see above)');
      const actual = await screenshot(page);
      const expected = desktop.picture;
      const comparison = comparePictures(decodePng(actual), decodePng(expected));
      if (!comparison.ok) {
        mkdirSync(failuresFolder, { recursive: true });
        writeFileSync(join(failuresFolder, 'web-volley.actual.png'), actual);
        writeFileSync(join(failuresFolder, 'web-volley.expected.png'), expected);
        throw new Error(`${comparison.reason} (pictures in ${failuresFolder})`);
      }
    });

    await check('focus loss pauses, a finger resumes, and the balances survive a reload', async () => {
      // The round ends and its score becomes the high score, written to the store.
      await player.frames(60 * 20);
      before = await player.hook('status()');
      if (!(before.highScore > 0)) throw new Error(`no high score was set: ${JSON.stringify(before)}`);
      // A tab that loses the focus pauses the game, as the window does; a finger resumes it.
      await page.evaluate("window.dispatchEvent(new FocusEvent('blur'))");
      await player.frames(1);
      if (!(await player.hook('state()')).gamePaused) throw new Error('losing the focus did not pause the game');
      await player.fingerTap('ResumeButton');
      await player.frames(60);
      if ((await player.hook('state()')).gamePaused) throw new Error('a finger on resume did not resume the game');
      // The mark goes with the old document, so the wait below sees the reloaded one only.
      await page.evaluate('window.skyvolleyOldDocument = true');
      await page.send('Page.reload');
      await waitFor(page, '!window.skyvolleyOldDocument && window.skyvolleyTest && skyvolleyTest.status().ok',
        kLoadSeconds, 'the game starting again');
      const after = await player.hook('status()');
      if (after.coins !== before.coins || after.highScore !== before.highScore) {
        throw new Error(`before the reload ${JSON.stringify(before)}, after it ${JSON.stringify(after)}`);
      }
    });

    await check('a second tab of the game is refused with a message', async () => {
      const second = await browser.newPage(`${origin}/index.html`);
      await waitFor(second, "(document.getElementById('message')?.textContent || '').includes('already open')",
        30, 'the refusal message');
      const started = await second.evaluate('Boolean(window.Module && Module.calledRun)');
      if (started) throw new Error('the second tab started the game as well');
      second.close();
    });
    page.close();
  } finally {
    await browser.close();
    server.close();
    rmSync(work, { recursive: true, force: true });
  }
}

await withTimeout(main(), kTestSeconds, 'the browser test').catch((error) => {
  results.push(false);
  console.log(`[ FAIL ] ${error.message}`);
});
const passed = results.filter(Boolean).length;
console.log(`${passed} passed, ${results.length - passed} failed`);
process.exit(results.length > 0 && passed === results.length ? 0 : 1);
