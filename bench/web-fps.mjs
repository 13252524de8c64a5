// Frames per second of the web build in headless Chromium with 20 balls in flight, on the
// browser's own animation frames.
//
//   node bench/web-fps.mjs [--web build/web] [--renderer software|webgl] [--seconds S]
//
// Starts a game, sets the next volley long (the page's bench hook), fires it through
// the page's mouse input, lets the animation frames run and counts them in one-second windows
// while at least 20 balls are on the field. Prints the median and the spread of those windows.
import { launchChromium, serveFolder, waitFor, withTimeout } from '../tests/web/browser.mjs';

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at > 0 && process.argv[at + 1] ? process.argv[at + 1] : fallback;
}

const webFolder = option('--web', 'build/web');
const renderer = option('--renderer', 'software');
const seconds = Number(option('--seconds', '8'));
const kBalls = 20;
// Balls leave the field within a second or two, so the volley is long enough to keep a steady
// stream of kBalls or more in the air while the frames are counted.
const kVolley = 600;
const kReloadSeconds = 0.05;

async function measure() {
  const { server, origin } = await serveFolder(webFolder);
  const browser = await launchChromium();
  try {
    const query = renderer === 'software' ? 'renderer=software&hold' : 'hold';
    const page = await browser.newPage(`${origin}/index.html?seed=3&${query}`);
    await waitFor(page, 'window.skyvolleyTest && skyvolleyTest.status().ok', 90, 'the game starting');
    const hook = async (call) => {
      const reply = await page.evaluate(`skyvolleyTest.${call}`);
      if (!reply.ok) throw new Error(`${call}: ${JSON.stringify(reply)}`);
      return reply;
    };
    const mouse = (type, x, y) => page.send('Input.dispatchMouseEvent',
      { type, x, y, button: 'left', buttons: type === 'mouseReleased' ? 0 : 1, clickCount: 1 });
    const start = await hook('control("StartButton")');
    await mouse('mousePressed', start.x / 2, start.y / 2);
    await hook('advance(2)');
    await mouse('mouseReleased', start.x / 2, start.y / 2);
    await hook('advance(90)');
    await hook(`benchBalls(${kVolley}, ${kReloadSeconds})`);
    // A steep shot across the field: the balls bounce between the walls and stay up longer.
    await mouse('mousePressed', 270, 650);
    await hook('advance(1)');
    for (const x of [230, 190, 150, 110]) {
      await mouse('mouseMoved', x, 650);
      await hook('advance(1)');
    }
    await mouse('mouseReleased', 110, 650);
    await hook('hold(false)');
    // Counts animation frames in the page and the balls on the field, once a second.
    const windows = await page.evaluate(`new Promise((resolve) => {
      const windows = [];
      let frames = 0;
      let windowStart = performance.now();
      const end = windowStart + ${seconds * 1000 + 6000};
      function tick(now) {
        ++frames;
        if (now - windowStart >= 1000) {
          const balls = skyvolleyTest.state().objects.filter((o) => o.tag === 'Bullet').length;
          windows.push({ fps: frames * 1000 / (now - windowStart), balls });
          frames = 0;
          windowStart = now;
        }
        if (now < end) requestAnimationFrame(tick); else resolve(windows);
      }
      requestAnimationFrame(tick);
    })`, seconds + 60);
    page.close();
    return windows;
  } finally {
    await browser.close();
    server.close();
  }
}

const windows = await withTimeout(measure(), 300, 'the frame-rate measurement');
const full = windows.filter((w) => w.balls >= kBalls).map((w) => w.fps).sort((a, b) => a - b);
console.log(`windows: ${windows.map((w) => `${w.fps.toFixed(1)} fps/${w.balls} balls`).join(', ')}`);
if (full.length === 0) {
  console.log(`never ${kBalls} balls in flight for a whole second`);
  process.exit(1);
}
const median = full[Math.floor(full.length / 2)];
console.log(`renderer ${renderer}: median ${median.toFixed(1)} fps with ${kBalls}+ balls in flight ` +
  `(${full.length} one-second windows, ${full[0].toFixed(1)} to ${full[full.length - 1].toFixed(1)})`);
