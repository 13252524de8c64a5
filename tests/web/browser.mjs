// Drives the web build in headless Chromium through the DevTools protocol: serving, loading,
// input, screenshots and page reloads, each step with a time limit so that a browser that
// hangs fails the test with a message instead of stalling it.
import { spawn } from 'node:child_process';
import { createReadStream, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { extname, join, normalize, sep } from 'node:path';

// Debian's node-ws lives outside node's own search path when node is not Debian's.
const require = createRequire(import.meta.url);
const WebSocket = require('/usr/share/nodejs/ws');

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
};

export function withTimeout(promise, seconds, what) {
  let timer;
  const limit = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what}: no answer within ${seconds} s`)), seconds * 1000);
  });
  return Promise.race([promise, limit]).finally(() => clearTimeout(timer));
}

// A static file server for one folder on 127.0.0.1, on a free port.
export async function serveFolder(folder) {
  const root = normalize(folder + sep);
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    const file = normalize(join(root, path === '/' ? 'index.html' : path));
    let size = -1;
    try {
      if (file.startsWith(root)) size = statSync(file).isFile() ? statSync(file).size : -1;
    } catch {
      size = -1;
    }
    if (size < 0) {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('not found\n');
      return;
    }
    response.writeHead(200, {
      'Content-Type': kTypes[extname(file)] || 'application/octet-stream',
      'Content-Length': size,
      'Cache-Control': 'no-cache',
    });
    createReadStream(file).pipe(response);
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  return { server, origin: `http://127.0.0.1:${server.address().port}` };
}

// One DevTools connection: commands with replies, and the events of the page.
class DevTools {
  constructor(socket) {
    this.socket = socket;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    socket.on('message', (data) => {
      const message = JSON.parse(data.toString());
      if (message.id !== undefined && this.pending.has(message.id)) {
        const { resolve, reject, method } = this.pending.get(message.id);
        this.pending.delete(message.id);
        if (message.error) reject(new Error(`${method}: ${message.error.message}`));
        else resolve(message.result);
      } else if (message.method) {
        for (const listener of this.listeners) listener(message);
      }
    });
    socket.on('close', () => {
      for (const { reject, method } of this.pending.values()) reject(new Error(`${method}: the browser went away`));
      this.pending.clear();
    });
  }

  static async connect(url) {
    const socket = new WebSocket(url, { perMessageDeflate: false });
    await withTimeout(new Promise((resolve, reject) => {
      socket.once('open', resolve);
      socket.once('error', reject);
    }), 20, `connecting to ${url}`);
    return new DevTools(socket);
  }

  send(method, params = {}, seconds = 30) {
    const id = this.nextId++;
    const reply = new Promise((resolve, reject) => this.pending.set(id, { resolve, reject, method }));
    this.socket.send(JSON.stringify({ id, method, params }));
    return withTimeout(reply, seconds, method);
  }

  // Evaluates an expression in the page and returns its value (promises are awaited).
  async evaluate(expression, seconds = 30) {
    const result = await this.send('Runtime.evaluate',
      { expression, returnByValue: true, awaitPromise: true }, seconds);
    if (result.exceptionDetails) {
      const details = result.exceptionDetails;
      throw new Error(`${expression}: ${details.exception ? details.exception.description : details.text}`);
    }
    return result.result.value;
  }

  close() {
    this.socket.close();
  }
}

// Headless Chromium with a profile of its own (so a fresh IndexedDB), on a free debugging port.
export async function launchChromium() {
  const profile = mkdtempSync(join(tmpdir(), 'skyvolley-chromium-'));
  const args = [
    '--headless=new', '--no-first-run', '--no-default-browser-check', '--disable-extensions',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    // Sound plays into nothing, and only after a gesture, as for a player.
    '--mute-audio',
    // WebGL screenshots come out black in headless mode without Chromium's software GL.
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    // Animation frames keep their pace in a page nobody looks at.
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
    '--disable-backgrounding-occluded-windows',
    `--user-data-dir=${profile}`, '--remote-debugging-port=0', '--window-size=540,960',
  ];
  // Chromium's sandbox refuses to run as root, as CI does.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  args.push('about:blank');
  const browser = spawn('chromium', args, { stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  browser.stderr.on('data', (chunk) => { stderr = (stderr + chunk).slice(-4000); });
  const exited = new Promise((resolve) => browser.once('exit', resolve));
  // A test that gives up half-way leaves no browser behind.
  process.once('exit', () => browser.kill('SIGKILL'));
  const endpoint = await withTimeout(new Promise((resolve, reject) => {
    browser.once('error', (error) => reject(new Error(`cannot start chromium: ${error.message}`)));
    browser.once('exit', (code) => reject(new Error(`chromium exited (${code}) before it listened:\n${stderr}`)));
    const poll = setInterval(() => {
      try {
        const [port, path] = readFileSync(join(profile, 'DevToolsActivePort'), 'utf8').split('\n');
        if (port && path) {
          clearInterval(poll);
          resolve({ port: Number(port), path });
        }
      } catch {
        // not written yet
      }
    }, 100);
  }), 60, 'starting chromium');
  const devtools = await DevTools.connect(`ws://127.0.0.1:${endpoint.port}${endpoint.path}`);
  return {
    devtools,
    async newPage(url) {
      const { targetId } = await devtools.send('Target.createTarget', { url: 'about:blank' });
      const page = await DevTools.connect(`ws://127.0.0.1:${endpoint.port}/devtools/page/${targetId}`);
      page.targetId = targetId;
      await page.send('Runtime.enable');
      await page.send('Page.enable');
      page.consoleLines = [];
      page.listeners.push((message) => {
        if (message.method === 'Runtime.consoleAPICalled') {
          page.consoleLines.push(message.params.args.map((arg) => arg.value ?? arg.description).join(' '));
        } else if (message.method === 'Runtime.exceptionThrown') {
          page.consoleLines.push(`exception: ${message.params.exceptionDetails.exception?.description}`);
        }
      });
      await page.send('Emulation.setDeviceMetricsOverride',
        { width: 540, height: 960, deviceScaleFactor: 1, mobile: false });
      if (url) await page.send('Page.navigate', { url });
      return page;
    },
    async close() {
      try {
        await devtools.send('Browser.close', {}, 10);
      } catch {
        browser.kill('SIGKILL');
      }
      devtools.close();
      await withTimeout(exited, 15, 'chromium closing').catch(() => browser.kill('SIGKILL'));
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Polls an expression until it is true, or fails after the limit with the page's console.
export async function waitFor(page, expression, seconds, what) {
  const deadline = Date.now() + seconds * 1000;
  while (Date.now() < deadline) {
    if (await page.evaluate(expression)) return;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`${what}: not within ${seconds} s; the page said:\n  ${page.consoleLines.slice(-20).join('\n  ')}`);
}
