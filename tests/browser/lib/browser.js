'use strict';
// Debian's chromium driven by playwright-core; never a downloaded browser.

const fs = require('node:fs');
const { chromium } = require('playwright-core');
const { tempDir } = require('./test_server');

const CHROMIUM = process.env.KOLVEX_CHROMIUM || '/usr/bin/chromium';
const FLAGS = [
  '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];

async function launchBrowser() {
  const userDataDir = tempDir('kolvex-chromium-');
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath: CHROMIUM,
    headless: true,
    args: FLAGS,
    viewport: { width: 1100, height: 820 },
    locale: 'zh-CN',
  });
  return {
    context,
    async close() {
      await context.close();
      fs.rmSync(userDataDir, { recursive: true, force: true });
    },
  };
}

// A page of the local server with the host's bridge stubbed: the per-run secret
// as the host injects it, and window.ipc recording messages. Dialog requests are
// answered the way the window does it: the pick goes into the server's dialog
// slot, then the page is told with the host's exact script.
async function openPage(context, server, options = {}) {
  const page = await context.newPage();
  const host = { messages: [], answers: [] };
  await page.addInitScript(({ secret, withIpc }) => {
    Object.defineProperty(window, '__KOLVEX_SECRET__', { value: secret, writable: false, configurable: false });
    window.__ipcLog = [];
    if (withIpc) {
      window.ipc = Object.freeze({
        postMessage: (m) => {
          window.__ipcLog.push(String(m));
          if (window.__kolvexHost) window.__kolvexHost(String(m));
        },
      });
    }
  }, { secret: options.secret === undefined ? server.secret : options.secret, withIpc: options.ipc !== false });
  await page.exposeBinding('__kolvexHost', async (_source, msg) => {
    host.messages.push(msg);
    if (!/^pick-(source|save:|dir:)/.test(msg)) return;
    const answer = host.answers.shift();
    if (!answer) return;
    await server.storePick(answer.kind, answer.path);
    await page.evaluate("if(window.__onDialog)window.__onDialog('dialog')");
  });
  await page.goto(server.origin + '/');
  return { page, host };
}

module.exports = { launchBrowser, openPage };
