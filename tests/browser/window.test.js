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

// xdotool's search walks the window tree and gives up with BadWindow where a
// window goes away under it (a program ending, a toolkit's passing window):
// asked again then.
function xdotoolSearch(...args) {
  for (let i = 0; ; i++) {
    try {
      return xdotool('search', ...args);
    } catch (e) {
      if (i >= 50 || !/BadWindow/.test(String(e.stderr) + e.message)) throw e;
      execFileSync('sleep', ['0.1']);
    }
  }
}

// The ids of the visible windows whose names match (of that program's
// process when given), none when there is none.
function visibleWindows(name, gui) {
  const of = gui ? ['--all', '--pid', gui.child.pid] : [];
  try {
    return xdotoolSearch(...of, '--onlyvisible', '--name', name).split('\n').filter(Boolean);
  } catch (e) {
    if (e.status === 1 && !String(e.stderr).trim()) return [];  // nothing matched
    throw e;
  }
}

// The geometry of that program's window. Asked by its process: the window of
// one that has just ended may still be on screen for a moment.
function windowGeometry(gui) {
  const out = xdotoolSearch('--sync', '--all', '--onlyvisible', '--pid', gui.child.pid, '--name', TITLE,
    'getwindowgeometry', '--shell');
  const g = {};
  for (const line of out.split('\n')) {
    const m = line.match(/^(X|Y|WIDTH|HEIGHT)=(-?\d+)$/);
    if (m) g[m[1].toLowerCase()] = Number(m[2]);
  }
  return g;
}

// The most frequent colour of a screen rectangle, and how many pixels are
// bright and how many dark.
function regionColours(file, x, y, w, h) {
  const out = execFileSync(IM_CONVERT, [file, '-crop', `${w}x${h}+${x}+${y}`, '+repage', '-format', '%c', 'histogram:info:-'],
    { encoding: 'utf8' });
  let top = null;
  let bright = 0;
  let dark = 0;
  for (const line of out.split('\n')) {
    const m = line.match(/^\s*(\d+):\s*\(\s*([\d.]+),\s*([\d.]+),\s*([\d.]+).*?(#[0-9A-Fa-f]{6})/);
    if (!m) continue;
    const count = Number(m[1]);
    const [r, g, b] = [Number(m[2]), Number(m[3]), Number(m[4])];
    if (!top || count > top.count) top = { count, hex: m[5].toLowerCase() };
    const luma = 0.299 * r + 0.587 * g + 0.114 * b;
    if (luma > 170) bright += count;
    if (luma < 90) dark += count;
  }
  return { dominant: top && top.hex, bright, dark };
}

// The page's colours in each theme: its background, the title bar, the result box.
const THEMES = {
  dark: { background: '#0f1115', bar: '#161922', result: '#0f1115', name: 'bright' },
  light: { background: '#f4f5f8', bar: '#ffffff', result: '#ffffff', name: 'dark' },
};

// A strip of the window's left margin, below the title bar: the page's own
// padding once it has painted, the window's background before. Nothing else
// ever shows there, so it can be sampled at any moment.
function marginColour(file, g) {
  return regionColours(file, g.x + 3, g.y + 60, 8, g.height - 120).dominant;
}

function screenshot(name) {
  const file = path.join(shots, name);
  execFileSync('import', ['-window', 'root', file]);
  return file;
}

async function waitForTitleBar(g, theme = 'dark') {
  // The page paints after it has loaded its script; poll the screen for its title bar.
  const want = THEMES[theme];
  let last;
  for (let i = 0; i < 80; i++) {
    const file = screenshot('window.png');
    const bar = regionColours(file, g.x + 60, g.y + 3, g.width - 260, 24);
    const name = regionColours(file, g.x + 8, g.y + 6, 56, 18);
    const body = regionColours(file, g.x + 4, g.y + g.height - 60, g.width - 8, 10);
    last = { bar, name, body };
    if (bar.dominant === want.bar && name[want.name] > 20 && body.dominant === want.result) return file;
    await sleep(250);
  }
  throw new Error('no title bar on screen: ' + JSON.stringify(last));
}

// Polls the window's geometry until it meets `done`; the window manager-less
// X server applies a move or resize whenever the program gets to it.
async function waitForGeometry(gui, done, what) {
  let g;
  for (let i = 0; i < 80; i++) {
    g = windowGeometry(gui);
    if (done(g)) return g;
    await sleep(100);
  }
  throw new Error(what + ': ' + JSON.stringify(g));
}

// The geometry once two reads in a row agree.
async function steadyGeometry(gui) {
  let g = windowGeometry(gui);
  for (let i = 0; i < 50; i++) {
    await sleep(100);
    const next = windowGeometry(gui);
    if (['x', 'y', 'width', 'height'].every((k) => next[k] === g[k])) return next;
    g = next;
  }
  throw new Error('the window keeps changing: ' + JSON.stringify(g));
}

// The process's end and its window's, or a failure once it has had a
// minute: a program that never ends must not hang the test run. The X server
// takes the window down a moment after the process ends; until then it can
// still cover another and take its clicks.
function ended(gui) {
  let timer;
  const limit = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error('the program did not end\n' + gui.log())), 60000);
  });
  const gone = gui.exited.then(async (status) => {
    for (let i = 0; i < 600 && visibleWindows(TITLE, gui).length; i++) await sleep(100);
    return status;
  });
  return Promise.race([gone, limit]).finally(() => clearTimeout(timer));
}

// The page's close button, which works once the page has painted (the
// caller waited for that).
function clickClose(g) {
  xdotool('mousemove', g.x + g.width - 23, g.y + 15, 'click', 1);
}

// Closes the program through its page and waits for the process to end.
function closeThroughPage(gui, g) {
  clickClose(g);
  return ended(gui);
}

// Polls until a visible window of that name shows and answers its id.
async function waitForWindow(name) {
  for (let i = 0; i < 80; i++) {
    const [id] = visibleWindows(name);
    if (id) return id;
    await sleep(250);
  }
  throw new Error('no window ' + name);
}

function windowShows(id) {
  return visibleWindows('.').includes(id);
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

      const g = windowGeometry(gui);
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
      const moved = await waitForGeometry(gui, (m) => m.x > g.x + 40 && m.y > g.y + 20, `not moved from ${g.x},${g.y}`);

      // The right edge resizes the frameless window.
      const ex = moved.x + moved.width - 2;
      const ey = moved.y + 300;
      xdotool('mousemove', ex, ey, 'mousedown', 1);
      for (let i = 1; i <= 8; i++) {
        xdotool('mousemove', ex + i * 10, ey);
        await sleep(40);
      }
      xdotool('mouseup', 1);
      await waitForGeometry(gui, (r) => r.width >= moved.width + 60, `not resized from width ${moved.width}`);
      const resized = await steadyGeometry(gui);  // the drag's last motions may still be on their way
      await waitForTitleBar(resized);

      // The page's close button: "win-close" saves the geometry and ends the process.
      const closing = closeThroughPage(gui, resized);
      await gui.waitFor(/\[trace\] message win-close\n/);
      const { code } = await closing;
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
      const g = windowGeometry(gui);
      await waitForTitleBar(g);
      xdotool('mousemove', g.x + 400, g.y + 85, 'click', 1);  // the source field
      xdotool('type', '--delay', 10, path.join(src, 'table.csv'));
      // 另存为… through the keyboard: a click could overtake keys the page has
      // not taken yet, while key events reach it in order.
      xdotool('key', 'Tab', 'Tab', 'Tab', 'Return');
      await gui.waitFor(/\[trace\] message pick-save:table\.md\n/);
      const dialog = await waitForWindow('^保存 Markdown$');
      // Take the proposed name where the dialog opened; a Return that comes
      // before the dialog is ready to take it is pressed again.
      for (let i = 0; i < 20 && windowShows(dialog); i++) {
        try { xdotool('windowfocus', '--sync', dialog, 'key', 'Return'); } catch (e) { /* closed meanwhile */ }
        for (let j = 0; j < 12 && windowShows(dialog); j++) await sleep(250);
      }
      assert.ok(!windowShows(dialog), 'the save dialog did not close');
      // The pick reaches the output field a little later: wait for its text.
      const output = () => regionColours(screenshot('output.png'), g.x + 26, g.y + 146, 300, 16).bright;
      for (let i = 0; i < 80 && output() < 20; i++) await sleep(250);
      assert.ok(output() >= 20, 'the output field never showed the pick');
      xdotool('mousemove', g.x + 56, g.y + 198, 'click', 1);  // 开始转换, writing the output file
      const written = path.join(src, 'table.md');
      for (let i = 0; i < 120 && !fs.existsSync(written); i++) await sleep(250);
      assert.equal((await closeThroughPage(gui, g)).code, 0);
      assert.deepEqual(fs.readdirSync(src).sort(), ['table.csv', 'table.md']);
      assert.deepEqual(fs.readdirSync(cwd), []);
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
      // Both windows open at the same saved place; whichever is on top closes
      // first, then the one it uncovers.
      const g = windowGeometry(first);
      assert.deepEqual(windowGeometry(second), g);
      const open = [first, second];
      while (open.length) {
        await waitForTitleBar(g);
        clickClose(g);
        const gone = await Promise.race(open.map((gui) => ended(gui).then(() => gui)));
        open.splice(open.indexOf(gone), 1);
      }
      assert.deepEqual([first.child.exitCode, second.child.exitCode], [0, 0]);
    } finally {
      for (const gui of [first, second]) if (gui.child.exitCode === null) gui.child.kill('SIGKILL');
    }
  });

  it('reopens where it was closed', async () => {
    const saved = readConfig();
    const gui = startGui();
    try {
      await gui.waitFor(/\[trace\] page-loaded /);
      const g = windowGeometry(gui);
      assert.deepEqual([g.x, g.y, g.width, g.height], [saved.window_x, saved.window_y, saved.window_width, saved.window_height]);
      await waitForTitleBar(g);
      assert.equal((await closeThroughPage(gui, g)).code, 0);
      // Instance folders of ended processes are cleared at the next start; this one remains until then.
      assert.ok(fs.existsSync(path.join(dataHome, 'kolvex-gui', 'WebView2', 'instances', String(gui.child.pid))));
    } finally {
      if (gui.child.exitCode === null) gui.child.kill('SIGKILL');
    }
  });

  it('shows the background of the saved theme from the first frame, never the toolkit grey', async () => {
    const prefsFile = path.join(dataHome, 'kolvex-gui', 'prefs.json');
    for (const theme of ['dark', 'light']) {
      fs.writeFileSync(prefsFile, JSON.stringify({ theme }));
      const gui = startGui();
      try {
        const g = windowGeometry(gui);  // waits until the window is mapped
        // Whenever the screenshots come, before the page paints or after:
        // until the page paints (no title bar yet), the window shows the saved
        // theme's background; the page then paints its dark defaults until
        // its preferences arrive, then the saved theme. Never the toolkit grey.
        const want = THEMES[theme].background;
        const frames = [];
        for (let i = 0; i < 5; i++) {
          const file = screenshot(`start-${theme}-${i}.png`);
          const bar = regionColours(file, g.x + 60, g.y + 3, g.width - 260, 24).dominant;
          frames.push({ margin: marginColour(file, g), painted: bar === THEMES.dark.bar || bar === THEMES.light.bar });
        }
        await gui.waitFor(/\[trace\] page-loaded /);
        frames.push({ margin: marginColour(await waitForTitleBar(g, theme), g), painted: true, ready: true });
        const seen = theme + ': ' + JSON.stringify(frames);
        for (const f of frames) {
          if (!f.painted || f.ready) assert.equal(f.margin, want, seen);
          else assert.ok([want, THEMES.dark.background].includes(f.margin), seen);
        }
        assert.equal((await closeThroughPage(gui, g)).code, 0);
      } finally {
        if (gui.child.exitCode === null) gui.child.kill('SIGKILL');
      }
    }
    fs.rmSync(prefsFile, { force: true });
  });
});
