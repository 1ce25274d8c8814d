'use strict';
// Starts the real HTTP server alone (kolvex-test-server) for the page tests.

const { spawn } = require('node:child_process');
const crypto = require('node:crypto');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const readline = require('node:readline');

function buildDir() {
  const dir = process.env.KOLVEX_BUILD_DIR;
  if (!dir) throw new Error('KOLVEX_BUILD_DIR is not set (run tests/browser/run.sh BUILD_DIR)');
  return dir;
}

function binary(...parts) {
  const p = path.join(buildDir(), ...parts);
  if (!fs.existsSync(p)) throw new Error('missing ' + p + ' (build the project first)');
  return p;
}

function tempDir(prefix) {
  return fs.mkdtempSync(path.join(os.tmpdir(), prefix));
}

// Resolves with { port, secret, settingsDir, storePick, stop }.
async function startTestServer() {
  const settingsDir = tempDir('kolvex-settings-');
  const secret = crypto.randomBytes(16).toString('hex');
  const firstPort = 20000 + crypto.randomInt(20000);
  const child = spawn(binary('app', 'server', 'kolvex-test-server'),
    ['--settings', settingsDir, '--port', String(firstPort), '--secret', secret], {
      // No remote tools manifest: the built-in copy answers.
      env: { ...process.env, KOLVEX_TOOLS_MANIFEST_URL: '' },
      stdio: ['pipe', 'pipe', 'inherit'],
    });
  const lines = readline.createInterface({ input: child.stdout });
  const waiting = [];
  const queued = [];
  lines.on('line', (line) => {
    const w = waiting.shift();
    if (w) w(line); else queued.push(line);
  });
  const nextLine = () => new Promise((resolve, reject) => {
    if (queued.length) { resolve(queued.shift()); return; }
    const timer = setTimeout(() => reject(new Error('test server did not answer')), 10000);
    waiting.push((line) => { clearTimeout(timer); resolve(line); });
  });
  const exited = new Promise((resolve) => child.on('exit', resolve));
  const port = Number(await Promise.race([nextLine(), exited.then((c) => { throw new Error('test server exited: ' + c); })]));
  if (!Number.isInteger(port) || port <= 0) throw new Error('bad port line from test server');

  return {
    port,
    secret,
    settingsDir,
    origin: 'http://127.0.0.1:' + port,
    // Stores a dialog pick as the window would after a native dialog.
    async storePick(kind, pickPath) {
      child.stdin.write('dialog ' + kind + (pickPath == null ? '' : ' ' + pickPath) + '\n');
      const answer = await nextLine();
      if (answer !== 'ok') throw new Error('test server refused the pick: ' + answer);
    },
    async stop() {
      if (child.exitCode === null) {
        child.stdin.end('quit\n');
        const timer = setTimeout(() => child.kill('SIGKILL'), 5000);
        await exited;
        clearTimeout(timer);
      }
      fs.rmSync(settingsDir, { recursive: true, force: true });
    },
  };
}

module.exports = { startTestServer, binary, tempDir, buildDir };
