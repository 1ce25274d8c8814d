'use strict';
// The real program under Xvfb: the window opens with the page from the local
// server, page messages reach the host, and the geometry is saved on close.

const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { binary, tempDir, buildDir } = require('./lib/test_server');

const TITLE = '^Kolvex';  // xdotool matches the window name as a regular expression
const IM_CONVERT = '/usr/bin/convert';  // ImageMagick itself, whatever PATH holds

let dataHome;
let shots;

before(() => {
  assert.ok(process.env.DISPLAY, 'the window test runs under Xvfb (see run.sh)');
  dataHome = tempDir('kolvex-window-');
  shots = path.join(buildDir(), 'window-test');
  fs.mkdirSync(shots, { recursive: true });
});

after(() => {
  if (dataHome) fs.rmSync(dataHome, { recursive: true, force: true });
});

function startGui(cwd) {
  const child = spawn(binary('app', 'kolvex-gui'), [], {
    cwd,
    env: {
      ...process.env,
      XDG_DATA_HOME: dataHome,            // settings go to a fresh folder
      KOLVEX_TOOLS_MANIFEST_URL: '',      // never reach out for the tools menu
      KOLVEX_GUI_TRACE: '1',              // loads and page messages on standard error
      GSETTINGS_BACKEND: 'memory',
      NO_AT_BRIDGE: '1',
    },
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  let log = '';
  const watchers = [];
  child.stderr.setEncoding('utf8');
  child.stderr.on('data', (d) => {
    log += d;
    for (const w of watchers.slice()) w();
  });
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
  const waitFor = (re, ms = 20000) => new Promise((resolve, reject) => {
    const check = () => {
      const m = log.match(re);
      if (!m) return false;
      watchers.splice(watchers.indexOf(check), 1);
      clearTimeout(timer);
      resolve(m);
      return true;
    };
    const timer = setTimeout(() => reject(new Error('timed out waiting for ' + re + '\n' + log)), ms);
    watchers.push(check);
    check();
  });
  return { child, exited, waitFor, log: () => log };
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const xdotool = (...args) => execFileSync('xdotool', args.map(String), { encoding: 'utf8' });

function windowGeometry() {
  const out = xdotool('search', '--sync', '--onlyvisible', '--name', TITLE, 'getwindowgeometry', '--shell');
  const g = {};
  for (const line of out.split('\n')) {
    const m = line.match(/^(X|Y|WIDTH|HEIGHT)=(-?\d+)$/);
    if (m) g[m[1].toLowerCase()] = Number(m[2]);
  }
  return g;
}

// The most frequent colour of a screen rectangle, and how many pixels are bright.
function regionColours(file, x, y, w, h) {
  const out = execFileSync(IM_CONVERT, [file, '-crop', `${w}x${h}+${x}+${y}`, '+repage', '-format', '%c', 'histogram:info:-'],
    { encoding: 'utf8' });
  let top = null;
  let bright = 0;
  for (const line of out.split('\n')) {
    const m = line.match(/^\s*(\d+):\s*\(\s*([\d.]+),\s*([\d.]+),\s*([\d.]+).*?(#[0-9A-Fa-f]{6})/);
    if (!m) continue;
    const count = Number(m[1]);
    const [r, g, b] = [Number(m[2]), Number(m[3]), Number(m[4])];
    if (!top || count > top.count) top = { count, hex: m[5].toLowerCase() };
    if (0.299 * r + 0.587 * g + 0.114 * b > 170) bright += count;
  }
  return { dominant: top && top.hex, bright };
}

function screenshot(name) {
  const file = path.join(shots, name);
  execFileSync('import', ['-window', 'root', file]);
  return file;
}

async function waitForTitleBar(g) {
  // The page paints after it has loaded its script; poll the screen for its title bar.
  let last;
  for (let i = 0; i < 40; i++) {
    const file = screenshot('window.png');
    const bar = regionColours(file, g.x + 60, g.y + 3, g.width - 260, 24);
    const name = regionColours(file, g.x + 8, g.y + 6, 56, 18);
    const body = regionColours(file, g.x + 4, g.y + g.height - 60, g.width - 8, 10);
    last = { bar, name, body };
    if (bar.dominant === '#161922' && name.bright > 20 && body.dominant === '#0f1115') return file;
    await sleep(250);
  }
  throw new Error('no title bar on screen: ' + JSON.stringify(last));
}

function readConfig() {
  return JSON.parse(fs.readFileSync(path.join(dataHome, 'kolvex-gui', 'config.json'), 'utf8'));
}

describe('kolvex-gui under Xvfb', () => {
  it('has a font for Chinese text', () => {
    assert.notEqual(execFileSync('fc-list', [':lang=zh'], { encoding: 'utf8' }).trim(), '');
  });

  it('opens on the local page, obeys page messages, saves its geometry on close', async () => {
    const gui = startGui();
    try {
      const [, port] = await gui.waitFor(/\[trace\] page-loaded http:\/\/127\.0\.0\.1:(\d+)\/\n/);
      // The page comes from the program's own server; its API wants the secret.
      const page = await fetch(`http://127.0.0.1:${port}/`);
      assert.equal(page.status, 200);
      assert.match(await page.text(), /<title>kolvex<\/title>/);
      assert.equal((await fetch(`http://127.0.0.1:${port}/version`)).status, 403);

      const g = windowGeometry();
      assert.deepEqual([g.width, g.height], [960, 780], 'first start: the default size');
      await waitForTitleBar(g);

      // Dragging the page's title bar: the page posts "win-drag", the host moves the window.
      const sx = g.x + 300;
      const sy = g.y + 15;
      xdotool('mousemove', sx, sy, 'mousedown', 1);
      for (let i = 1; i <= 12; i++) {
        xdotool('mousemove', sx + i * 10, sy + i * 5);
        await sleep(40);
      }
      xdotool('mouseup', 1);
      await gui.waitFor(/\[trace\] message win-drag\n/);
      await sleep(300);
      const moved = windowGeometry();
      assert.ok(moved.x > g.x + 40 && moved.y > g.y + 20, `moved from ${g.x},${g.y} to ${moved.x},${moved.y}`);

      // The right edge resizes the frameless window.
      const ex = moved.x + moved.width - 2;
      const ey = moved.y + 300;
      xdotool('mousemove', ex, ey, 'mousedown', 1);
      for (let i = 1; i <= 8; i++) {
        xdotool('mousemove', ex + i * 10, ey);
        await sleep(40);
      }
      xdotool('mouseup', 1);
      await sleep(300);
      const resized = windowGeometry();
      assert.ok(resized.width >= moved.width + 60, `width ${moved.width} -> ${resized.width}`);
      await waitForTitleBar(resized);

      // The page's close button: "win-close" saves the geometry and ends the process.
      xdotool('mousemove', resized.x + resized.width - 23, resized.y + 15, 'click', 1);
      await gui.waitFor(/\[trace\] message win-close\n/);
      const { code } = await gui.exited;
      assert.equal(code, 0);
      assert.deepEqual(readConfig(), {
        window_width: resized.width,
        window_height: resized.height,
        window_x: resized.x,
        window_y: resized.y,
        window_maximized: false,
      });
    } finally {
      if (gui.child.exitCode === null) gui.child.kill('SIGKILL');
    }
  });

  it('opens the save dialog in the folder of the source file, not the working folder', async () => {
    const work = tempDir('kolvex-window-save-');
    const src = path.join(work, 'src');
    const cwd = path.join(work, 'cwd');
    fs.mkdirSync(src);
    fs.mkdirSync(cwd);
    fs.writeFileSync(path.join(src, 'table.csv'), 'a,b\n1,2\n');
    const gui = startGui(cwd);
    try {
      await gui.waitFor(/\[trace\] page-loaded /);
      const g = windowGeometry();
      await waitForTitleBar(g);
      xdotool('mousemove', g.x + 400, g.y + 85, 'click', 1);  // the source field
      xdotool('type', '--delay', 10, path.join(src, 'table.csv'));
      // A busy machine may still be handing the last keys to the page.
      await sleep(1000);
      xdotool('mousemove', g.x + g.width - 58, g.y + 154, 'click', 1);  // 另存为…
      await gui.waitFor(/\[trace\] message pick-save:table\.md\n/);
      let dialog = '';
      for (let i = 0; i < 40 && !dialog; i++) {
        await sleep(250);
        try { dialog = xdotool('search', '--onlyvisible', '--name', '^保存 Markdown$').trim(); } catch (e) { dialog = ''; }
      }
      assert.ok(dialog, 'the save dialog did not show');
      await sleep(500);
      xdotool('key', 'Return');  // take the proposed name where the dialog opened
      await sleep(500);
      xdotool('mousemove', g.x + 56, g.y + 198, 'click', 1);  // 开始转换, writing the output file
      const written = path.join(src, 'table.md');
      for (let i = 0; i < 40 && !fs.existsSync(written); i++) await sleep(250);
      assert.deepEqual(fs.readdirSync(src).sort(), ['table.csv', 'table.md']);
      assert.deepEqual(fs.readdirSync(cwd), []);
      xdotool('mousemove', g.x + g.width - 23, g.y + 15, 'click', 1);
      assert.equal((await gui.exited).code, 0);
    } finally {
      if (gui.child.exitCode === null) gui.child.kill('SIGKILL');
      fs.rmSync(work, { recursive: true, force: true });
    }
  });

  it('runs two instances side by side, each on its own port and data folder', async () => {
    const first = startGui();
    const second = startGui();
    try {
      const [, portA] = await first.waitFor(/\[trace\] page-loaded http:\/\/127\.0\.0\.1:(\d+)\//);
      const [, portB] = await second.waitFor(/\[trace\] page-loaded http:\/\/127\.0\.0\.1:(\d+)\//);
      assert.notEqual(portA, portB);
      const instances = path.join(dataHome, 'kolvex-gui', 'WebView2', 'instances');
      for (const gui of [first, second]) assert.ok(fs.existsSync(path.join(instances, String(gui.child.pid))));
      // Both windows open at the same saved place; the one on top closes first.
      const g = windowGeometry();
      await waitForTitleBar(g);
      for (const gui of [second, first]) {
        xdotool('mousemove', g.x + g.width - 23, g.y + 15, 'click', 1);
        await sleep(1500);
        if (gui.child.exitCode === null) xdotool('mousemove', g.x + g.width - 23, g.y + 15, 'click', 1);
      }
      const codes = await Promise.all([first.exited, second.exited]);
      assert.deepEqual(codes.map((c) => c.code), [0, 0]);
    } finally {
      for (const gui of [first, second]) if (gui.child.exitCode === null) gui.child.kill('SIGKILL');
    }
  });

  it('reopens where it was closed', async () => {
    const saved = readConfig();
    const gui = startGui();
    try {
      await gui.waitFor(/\[trace\] page-loaded /);
      const g = windowGeometry();
      assert.deepEqual([g.x, g.y, g.width, g.height], [saved.window_x, saved.window_y, saved.window_width, saved.window_height]);
      await waitForTitleBar(g);
      xdotool('mousemove', g.x + g.width - 23, g.y + 15, 'click', 1);
      assert.equal((await gui.exited).code, 0);
      // Instance folders of ended processes are cleared at the next start; this one remains until then.
      assert.ok(fs.existsSync(path.join(dataHome, 'kolvex-gui', 'WebView2', 'instances', String(gui.child.pid))));
    } finally {
      if (gui.child.exitCode === null) gui.child.kill('SIGKILL');
    }
  });

  it('shows the background of the saved theme from the first frame, never the toolkit grey', async () => {
    const prefsFile = path.join(dataHome, 'kolvex-gui', 'prefs.json');
    const backgrounds = { dark: '#0f1115', light: '#f4f5f8' };
    for (const theme of ['dark', 'light']) {
      fs.writeFileSync(prefsFile, JSON.stringify({ theme }));
      const gui = startGui();
      try {
        const g = windowGeometry();  // waits until the window is mapped
        // The first screenshots, before the page has painted: the window's middle.
        const seen = [];
        for (let i = 0; i < 3; i++) {
          const file = screenshot('start-' + theme + '-' + i + '.png');
          seen.push(regionColours(file, g.x + 100, g.y + 250, g.width - 200, g.height - 400).dominant);
        }
        assert.equal(seen[0], backgrounds[theme], theme + ': ' + seen.join(' '));
        assert.ok(!seen.includes('#f6f5f4'), theme + ': ' + seen.join(' '));
        await gui.waitFor(/\[trace\] page-loaded /);
        await sleep(1500);
        xdotool('mousemove', g.x + g.width - 23, g.y + 15, 'click', 1);
        const ended = await Promise.race([gui.exited, sleep(5000).then(() => null)]);
        assert.equal(ended && ended.code, 0);
      } finally {
        if (gui.child.exitCode === null) gui.child.kill('SIGKILL');
      }
    }
    fs.rmSync(prefsFile, { force: true });
  });
});
