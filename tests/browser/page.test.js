'use strict';
// The embedded page in a real browser against the real server, with the host's
// message channel stubbed.

const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { startTestServer, tempDir } = require('./lib/test_server');
const { launchBrowser, openPage } = require('./lib/browser');

let server;
let browser;
let work;

before(async () => {
  server = await startTestServer();
  browser = await launchBrowser();
  work = tempDir('kolvex-page-');
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.stop();
  if (work) fs.rmSync(work, { recursive: true, force: true });
});

const text = (page, sel) => page.locator(sel).textContent();
const statusText = (page) => page.locator('#status-msg').textContent();

function writeFile(rel, content) {
  const p = path.join(work, rel);
  fs.mkdirSync(path.dirname(p), { recursive: true });
  fs.writeFileSync(p, content);
  return p;
}

// A conversion reply stubbed in the page, for tests whose subject is what the
// page does with a result rather than the conversion itself.
// Clicks a button that asks the host for a dialog and waits until the page
// has fetched the host's answer from the server and handled it.
async function clickForPick(page, selector) {
  const popped = page.waitForResponse((r) => r.url().includes('/dialog/pop'));
  await page.click(selector);
  await (await popped).finished();
  await page.evaluate(() => new Promise((done) => setTimeout(done, 0)));
}

async function fakeConversion(page, markdown) {
  await page.route('**/convert', (route) => route.fulfill({
    status: 200,
    contentType: 'application/json',
    body: JSON.stringify({ chars: [...markdown].length, elapsed_ms: 7, ok: true, output: null, text: markdown }),
  }));
  await page.fill('#source', '/data/报告.final.docx');
  await page.click('#btn-convert');
  await page.waitForFunction(() => document.getElementById('status-msg').textContent === '完成');
}

describe('start-up', () => {
  it('shows the page with its texts, version and ready state', async () => {
    const { page } = await openPage(browser.context, server);
    assert.equal(await page.title(), 'kolvex');
    assert.equal(await page.getAttribute('html', 'lang'), 'zh-CN');
    await page.waitForFunction(() => document.getElementById('titlebar-ver').textContent === '0.3.0');
    assert.equal(await text(page, '#modal-ver'), '0.3.0');
    assert.equal(await statusText(page), '就绪');
    const expected = {
      '#btn-browse': '浏览…', '#btn-save-as': '另存为…', '#btn-convert': '开始转换', '#btn-copy': '复制结果',
      '#btn-save-result': '保存结果…', '#btn-clear': '清空', '#btn-batch': '批量转换…', '#batch-start': '开始转换',
      '#batch-cancel': '取消', '#batch-close': '关闭', '#batch-open': '打开输出目录', '#settings-close': '关闭',
      '#btn-tools': '查看推荐', '#batch-progress': '就绪', '#batch-list': '尚无任务',
    };
    for (const [sel, want] of Object.entries(expected)) assert.equal((await text(page, sel)).trim(), want, sel);
    assert.equal(await page.getAttribute('#source', 'placeholder'), '文件路径（支持 doc/docx/pdf/ppt/xlsx/csv 等）');
    assert.equal(await page.getAttribute('#output', 'placeholder'), '留空 = 仅预览，不写文件');
    assert.equal(await page.getAttribute('#result', 'placeholder'), '转换后的 Markdown 将显示在这里…（可编辑）');
    assert.equal(await page.getAttribute('#btn-batch', 'title'), '把整个目录下的文档批量转成同名 .md');
    assert.equal(await page.getAttribute('#btn-max', 'title'), '最大化/还原');
    assert.equal(await page.getAttribute('#titlebar-drag', 'title'), '拖动移动窗口，双击最大化/还原');
    for (const id of ['btn-settings', 'btn-min', 'btn-max', 'btn-close']) {
      assert.equal(await page.getAttribute('#' + id, 'tabindex'), '-1', id);
    }
    assert.equal(await page.isDisabled('#btn-copy'), true);
    assert.equal(await page.isDisabled('#btn-save-result'), true);
    assert.equal(await page.isChecked('#batch-recursive'), true);
    await page.close();
  });

  it('maps the theme onto the kit variables and switches as a group', async () => {
    const { page } = await openPage(browser.context, server);
    const vars = () => page.evaluate(() => {
      const s = getComputedStyle(document.documentElement);
      const get = (n) => s.getPropertyValue(n).trim();
      return { bg0: get('--bg-0'), accent: get('--accent'), card: get('--wexlid-card-bg'), corner: get('--wexlid-corner'),
        titlebar: get('--wexlid-titlebar-h'), body: getComputedStyle(document.body).backgroundColor };
    });
    const dark = await vars();
    assert.equal(dark.bg0, '#0f1115');
    assert.equal(dark.accent, '#4f8cff');
    assert.equal(dark.card, '#1c2030');
    assert.equal(dark.corner, '8px');
    assert.equal(dark.titlebar, '30px');
    assert.equal(dark.body, 'rgb(15, 17, 21)');
    await page.evaluate(() => document.documentElement.setAttribute('data-theme', 'light'));
    const light = await vars();
    assert.equal(light.bg0, '#f4f5f8');
    assert.equal(light.card, '#fafbfc');
    assert.equal(light.body, 'rgb(244, 245, 248)');
    await page.close();
  });
});

describe('single conversion', () => {
  it('asks for a source first, then reports the server error as text', async () => {
    const { page } = await openPage(browser.context, server);
    await page.click('#btn-convert');
    assert.equal(await statusText(page), '请先填写输入来源');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'source');

    const missing = path.join(work, '不存在', '<img src=x onerror=window.__pwned=1>.docx');
    await page.fill('#source', '  ' + missing + '  ');
    await page.press('#source', 'Enter');
    await page.waitForFunction(() => /^✘ /.test(document.getElementById('status-msg').textContent));
    assert.equal(await page.getAttribute('#status-msg', 'class'), 'st-err');
    assert.equal(await text(page, '#titlebar-path'), '<img src=x onerror=window.__pwned=1>.docx');
    assert.equal(await page.locator('#titlebar-path img, #status img').count(), 0);
    assert.equal(await page.evaluate(() => window.__pwned), undefined);
    assert.equal(await page.isDisabled('#btn-convert'), false);
    await page.close();
  });

  it('converts a document and writes the output file', async () => {
    const { page } = await openPage(browser.context, server);
    const src = writeFile('single/表格.csv', '名称,数量\n苹果,3\n梨,5\n');
    const out = path.join(work, 'single', 'out', '表格.md');
    fs.mkdirSync(path.dirname(out), { recursive: true });
    await page.fill('#source', src);
    await page.fill('#output', out);
    await page.click('#btn-convert');
    await page.waitForFunction(() => document.getElementById('status-msg').textContent !== '转换中…');
    assert.equal(await statusText(page), '完成，已写入 ' + out);
    const result = await page.inputValue('#result');
    assert.match(result, /苹果/);
    assert.equal(fs.readFileSync(out, 'utf8'), result);
    assert.match(await text(page, '#meta'), /^\d+ 字符 · \d+ ms$/);
    assert.equal(await page.isDisabled('#btn-copy'), false);
    await page.close();
  });

  it('copies the last result, not later edits of the box', async () => {
    await browser.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: server.origin });
    const { page } = await openPage(browser.context, server);
    await fakeConversion(page, '# 标题\n\n正文\n');
    assert.equal(await text(page, '#meta'), '9 字符 · 7 ms');
    await page.fill('#result', 'edited');
    await page.click('#btn-copy');
    await page.waitForFunction(() => document.getElementById('toast').textContent === '已复制到剪贴板');
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), '# 标题\n\n正文\n');
    await page.close();
  });

  it('saves through the save dialog with the default name, then clears', async () => {
    const { page, host } = await openPage(browser.context, server);
    await fakeConversion(page, '# 保存测试\n');
    const target = path.join(work, 'saved', '报告.final.md');
    fs.mkdirSync(path.dirname(target), { recursive: true });
    host.answers.push({ kind: 'save', path: target });
    await page.click('#btn-save-result');
    await page.waitForFunction(() => document.getElementById('toast').textContent.startsWith('已保存：'));
    assert.deepEqual(host.messages, ['pick-save:报告.final.md']);
    assert.equal(await page.inputValue('#output'), '');  // this one save only
    assert.equal(await text(page, '#toast'), '已保存：' + target);
    assert.equal(fs.readFileSync(target, 'utf8'), '# 保存测试\n');

    await page.click('#btn-clear');
    assert.equal(await page.inputValue('#result'), '');
    assert.equal(await text(page, '#meta'), '');
    assert.equal(await statusText(page), '就绪');
    assert.equal(await page.isDisabled('#btn-save-result'), true);
    await page.close();
  });

  it('a failed conversion leaves no earlier result to copy or save', async () => {
    const failures = [
      { name: 'refused', reply: { status: 200, contentType: 'application/json', body: JSON.stringify({ ok: false, error: '无法读取' }) },
        status: '✘ 无法读取' },
      { name: 'not JSON', reply: { status: 500, contentType: 'text/plain', body: 'boom' }, status: /^✘ 异常：/ },
    ];
    for (const f of failures) {
      const { page } = await openPage(browser.context, server);
      await fakeConversion(page, '# 上一个文档\n');
      assert.equal(await page.isDisabled('#btn-save-result'), false, f.name);
      await page.unroute('**/convert');
      await page.route('**/convert', (route) => route.fulfill(f.reply));
      await page.fill('#source', '/data/另一个.docx');
      await page.click('#btn-convert');
      await page.waitForFunction(() => /^✘ /.test(document.getElementById('status-msg').textContent));
      if (typeof f.status === 'string') assert.equal(await statusText(page), f.status, f.name);
      else assert.match(await statusText(page), f.status, f.name);
      assert.equal(await page.inputValue('#result'), '', f.name);
      assert.equal(await text(page, '#meta'), '', f.name);
      assert.equal(await page.isDisabled('#btn-copy'), true, f.name);
      assert.equal(await page.isDisabled('#btn-save-result'), true, f.name);
      await page.close();
    }
  });

  it('a save, done or failed, leaves the output field as the user set it', async () => {
    const { page, host } = await openPage(browser.context, server);
    await fakeConversion(page, '# 报告\n');
    const saved = path.join(work, 'keep', 'Report.md');
    fs.mkdirSync(path.dirname(saved), { recursive: true });
    const cases = [
      { path: saved, toast: '已保存：' + saved },
      { path: path.dirname(saved), toast: /^保存失败：/ },  // a folder: the write fails
    ];
    for (const c of cases) {
      host.answers.push({ kind: 'save', path: c.path });
      await page.click('#btn-save-result');
      await page.waitForFunction(() => /^(已保存|保存失败)：/.test(document.getElementById('toast').textContent));
      if (typeof c.toast === 'string') assert.equal(await text(page, '#toast'), c.toast);
      else assert.match(await text(page, '#toast'), c.toast);
      assert.equal(await page.inputValue('#output'), '', c.path);
      await page.evaluate(() => { document.getElementById('toast').textContent = ''; });
    }
    // The next conversion previews only: the saved file keeps its content.
    await page.unroute('**/convert');
    await page.fill('#source', writeFile('keep/sheet.csv', 'a,b\n1,2\n'));
    await page.press('#source', 'Enter');
    await page.waitForFunction(() => document.getElementById('status-msg').textContent !== '转换中…');
    assert.equal(await statusText(page), '完成');
    assert.equal(fs.readFileSync(saved, 'utf8'), '# 报告\n');
    await page.close();
  });

  it('saves a result under the name of the document it came from', async () => {
    const { page, host } = await openPage(browser.context, server);
    await fakeConversion(page, '# 报告\n');
    const saveAsks = () => page.evaluate(() => window.__ipcLog.filter((m) => m.startsWith('pick-save:')));
    const askSave = async (button) => {
      await page.evaluate(() => { window.__ipcLog.length = 0; });
      host.answers.push({ kind: 'save' });  // cancelled
      await page.click(button);
      await page.waitForFunction(() => window.__ipcLog.some((m) => m.startsWith('pick-save:')));
      while (host.answers.length) await page.waitForTimeout(20);
      return saveAsks();
    };
    host.answers.push({ kind: 'source', path: '/srv/新的 表格.xlsx' });
    await page.click('#btn-browse');
    await page.waitForFunction(() => document.getElementById('source').value === '/srv/新的 表格.xlsx');
    assert.equal(await page.isDisabled('#btn-save-result'), false);
    assert.deepEqual(await askSave('#btn-save-result'), ['pick-save:报告.final.md']);
    await page.fill('#source', '/srv/typed.pptx');
    assert.deepEqual(await askSave('#btn-save-result'), ['pick-save:报告.final.md']);
    // 另存为… names the output of the next conversion: the source in the field.
    assert.deepEqual(await askSave('#btn-save-as'), ['pick-save:typed.md']);
    await page.close();
  });

  it('saves a result past the size of an ordinary request', async () => {
    const { page } = await openPage(browser.context, server);
    // 2.4 million characters, 7 MB of UTF-8 and more once quoted.
    const line = '| 名称 | "引号" \\ 反斜杠 |\n';
    const markdown = line.repeat(Math.ceil(2400000 / line.length));
    await fakeConversion(page, markdown);
    const target = path.join(work, 'big', '大文档.md');
    await page.fill('#output', target);
    await page.click('#btn-save-result');
    await page.waitForFunction(() => /^(已保存|保存失败)：/.test(document.getElementById('toast').textContent), null,
      { timeout: 30000 });
    assert.equal(await text(page, '#toast'), '已保存：' + target);
    assert.equal(fs.readFileSync(target, 'utf8'), markdown);
    await page.close();
  });

  it('names a refusal of the local server in Chinese', async () => {
    const cases = [
      { reply: (route) => route.fulfill({ status: 413, contentType: 'text/plain', body: 'Failed to buffer the request body: length limit exceeded' }),
        toast: '保存失败：内容过大，超出本地服务的接收上限（HTTP 413）' },
      { reply: (route) => route.fulfill({ status: 403, contentType: 'text/plain', body: 'forbidden' }),
        toast: '保存失败：本地服务拒绝了请求（HTTP 403）' },
      { reply: (route) => route.fulfill({ status: 500, contentType: 'text/plain', body: 'internal error' }),
        toast: '保存失败：本地服务返回错误（HTTP 500）' },
      { reply: (route) => route.abort('connectionrefused'), toast: '保存失败：无法连接本地服务' },
    ];
    for (const c of cases) {
      const { page } = await openPage(browser.context, server);
      await fakeConversion(page, 'x');
      await page.route('**/save', c.reply);
      await page.fill('#output', path.join(work, 'refused.md'));
      await page.click('#btn-save-result');
      await page.waitForFunction(() => document.getElementById('toast').textContent.startsWith('保存失败：'));
      assert.equal(await text(page, '#toast'), c.toast);
      await page.close();
    }
  });

  it('shows a refused save as an error toast', async () => {
    const { page } = await openPage(browser.context, server);
    await fakeConversion(page, 'x');
    await page.fill('#output', work);  // a folder: the write fails
    await page.click('#btn-save-result');
    await page.waitForFunction(() => document.getElementById('toast').textContent.startsWith('保存失败：'));
    assert.ok(await page.evaluate(() => document.getElementById('toast').classList.contains('err')));
    await page.close();
  });
});

describe('dialogs and drops', () => {
  it('applies a pick only when its kind matches', async () => {
    const { page, host } = await openPage(browser.context, server);
    host.answers.push({ kind: 'source', path: '/srv/docs/季度 报告.docx' });
    await page.click('#btn-browse');
    await page.waitForFunction(() => document.getElementById('source').value !== '');
    assert.equal(await page.inputValue('#source'), '/srv/docs/季度 报告.docx');
    assert.equal(await text(page, '#titlebar-path'), '季度 报告.docx');
    assert.equal(await statusText(page), '就绪');  // picking does not convert

    host.answers.push({ kind: 'save', path: '/tmp/wrong-kind.md' });
    await clickForPick(page, '#btn-browse');
    assert.equal(await page.inputValue('#source'), '/srv/docs/季度 报告.docx');

    host.answers.push({ kind: 'source' });  // cancelled: no path
    await clickForPick(page, '#btn-browse');
    assert.equal(await page.inputValue('#source'), '/srv/docs/季度 报告.docx');

    await page.click('#btn-batch');
    host.answers.push({ kind: 'dir-output', path: '/srv/out' });
    await page.click('#batch-browse-output');
    await page.waitForFunction(() => document.getElementById('batch-output').value === '/srv/out');
    assert.equal(await page.inputValue('#source'), '/srv/docs/季度 报告.docx');
    assert.deepEqual(host.messages, ['pick-source', 'pick-source', 'pick-source', 'pick-dir:output']);
    await page.close();
  });

  it('a dropped folder opens the batch dialog, a dropped document converts', async () => {
    const { page } = await openPage(browser.context, server);
    await server.storePick('dir-drop', '/srv/拖入的目录');
    await page.evaluate('if(window.__onDrop)window.__onDrop()');
    await page.waitForFunction(() => !document.getElementById('batch-modal').classList.contains('hidden'));
    assert.equal(await page.inputValue('#batch-source'), '/srv/拖入的目录');
    await page.keyboard.press('Escape');
    assert.equal(await page.isHidden('#batch-modal'), true);

    await server.storePick('source', path.join(work, 'dropped.docx'));
    await page.evaluate('if(window.__onDrop)window.__onDrop()');
    await page.waitForFunction(() => /^✘ |^完成/.test(document.getElementById('status-msg').textContent));
    assert.equal(await page.inputValue('#source'), path.join(work, 'dropped.docx'));
    await page.close();
  });

  it('without the host bridge, dialog buttons say so and window buttons do nothing', async () => {
    const { page } = await openPage(browser.context, server, { ipc: false });
    await page.click('#btn-browse');
    assert.equal(await text(page, '#toast'), '宿主不可用：请在 kolvex-gui 中运行');
    assert.ok(await page.evaluate(() => document.getElementById('toast').classList.contains('err')));
    await page.click('#btn-close');
    await page.click('#btn-max');
    assert.equal(await page.evaluate(() => document.title), 'kolvex');
    await page.close();
  });

  it('window buttons and the title bar post their messages', async () => {
    const { page, host } = await openPage(browser.context, server);
    await page.click('#btn-min');
    await page.click('#btn-max');
    await page.click('#btn-close');
    const box = await page.locator('#titlebar-drag').boundingBox();
    await page.mouse.move(box.x + 200, box.y + 10);
    await page.mouse.down();
    await page.mouse.move(box.x + 203, box.y + 10);  // within 4 px: no drag yet
    await page.mouse.move(box.x + 210, box.y + 12);
    await page.mouse.move(box.x + 230, box.y + 12);  // one drag message only
    await page.mouse.up();
    await page.dblclick('#titlebar-drag');
    assert.deepEqual(host.messages, ['win-minimize', 'win-maximize', 'win-close', 'win-drag', 'win-maximize']);

    await page.evaluate('if(window.__onWinState)window.__onWinState(true)');
    assert.equal(await page.getAttribute('#btn-max', 'title'), '还原');
    await page.evaluate('if(window.__onWinState)window.__onWinState(false)');
    assert.equal(await page.getAttribute('#btn-max', 'title'), '最大化');
    await page.close();
  });
});

describe('folder conversion', () => {
  async function waitForEnd(page) {
    await page.waitForFunction(() => /^(完成|已取消|失败) /.test(document.getElementById('batch-progress').textContent), null, { timeout: 30000 });
  }

  it('runs a batch with progress rows, names shown as text, and a final toast', async () => {
    const { page } = await openPage(browser.context, server);
    const dir = path.join(work, 'batch1');
    writeFile('batch1/a.csv', 'x,y\n1,2\n');
    writeFile('batch1/sub/<img src=x onerror=window.__pwned=1>.csv', 'p,q\n');
    writeFile('batch1/~$lock.docx', 'lock');
    writeFile('batch1/notes.txt', 'not a document');
    await page.click('#btn-batch');
    await page.fill('#batch-source', dir);
    await page.click('#batch-start');
    await waitForEnd(page);
    const progress = await text(page, '#batch-progress');
    assert.match(progress, /^完成 2\/2 · 成功 2 · 失败 0 · 跳过 1 个临时文件 · \d+(\.\d)? m?s$/);
    assert.equal(await page.getAttribute('#batch-progress', 'title'), progress);
    assert.equal(await page.locator('#batch-list .brow').count(), 2);
    const rows = await page.locator('#batch-list .brow').allTextContents();
    assert.ok(rows.some((r) => r.includes('<img src=x onerror=window.__pwned=1>.csv')), rows.join('\n'));
    assert.equal(await page.locator('#batch-list img').count(), 0);
    assert.equal(await page.evaluate(() => window.__pwned), undefined);
    assert.equal(await text(page, '#batch-hint'), '写在源文件旁边：' + dir);
    assert.equal(await text(page, '#toast'), '批量转换完成：2/2，成功 2，失败 0');
    assert.equal(await text(page, '#btn-batch'), '批量转换…');
    assert.equal(await page.isDisabled('#batch-start'), false);
    assert.equal(await page.isDisabled('#batch-cancel'), true);

    // The choices were stored for the next run.
    const prefs = JSON.parse(fs.readFileSync(path.join(server.settingsDir, 'prefs.json'), 'utf8'));
    assert.equal(prefs.batchSource, dir);
    assert.equal(prefs.batchOutput, '');
    assert.equal(prefs.batchRecursive, true);

    // A reload picks the finished job up again, without a second toast.
    await page.reload();
    await waitForEnd(page);
    assert.equal(await page.locator('#batch-list .brow').count(), 2);
    assert.equal(await page.inputValue('#batch-source'), dir);
    await page.close();
  });

  it('a refused start returns to ready with the error', async () => {
    const { page } = await openPage(browser.context, server);
    await page.click('#btn-batch');
    await page.fill('#batch-source', '  ');
    await page.click('#batch-start');
    assert.equal(await text(page, '#toast'), '请先选择源目录');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'batch-source');
    await page.fill('#batch-source', path.join(work, 'no such folder'));
    await page.press('#batch-source', 'Enter');
    await page.waitForFunction(() => document.getElementById('toast').classList.contains('err') &&
      document.getElementById('toast').textContent !== '请先选择源目录');
    await page.waitForFunction(() => document.getElementById('batch-progress').textContent !== '正在扫描目录…');
    assert.equal(await page.isDisabled('#batch-start'), false);
    await page.close();
  });

  it('cancels a running batch', async (t) => {
    const { page } = await openPage(browser.context, server);
    // Sparse files: large to read, nothing on disk.
    const dir = path.join(work, 'batch-cancel');
    fs.mkdirSync(dir, { recursive: true });
    for (let i = 0; i < 400; i++) {
      const fd = fs.openSync(path.join(dir, 'f' + String(i).padStart(3, '0') + '.csv'), 'w');
      fs.ftruncateSync(fd, 24 * 1024 * 1024);
      fs.closeSync(fd);
    }
    await page.click('#btn-batch');
    await page.fill('#batch-source', dir);
    await page.click('#batch-start');
    try {
      await page.waitForFunction(() => !document.getElementById('batch-cancel').disabled, null, { timeout: 10000 });
    } catch (e) {
      t.skip('the batch ended before it could be cancelled');
      await page.close();
      return;
    }
    assert.match(await text(page, '#btn-batch'), /^批量转换 \d+\/400$/);
    await page.click('#batch-cancel');
    await waitForEnd(page);
    assert.match(await text(page, '#batch-progress'), /^已取消 \d+\/400 · /);
    assert.match(await text(page, '#toast'), /^批量转换已取消：\d+\/400，/);
    await page.close();
  });

  it('a batch that failed says so, never that it finished', async () => {
    const { page } = await openPage(browser.context, server);
    // The real server ends in "failed" only on an internal fault; the reply is stubbed.
    let polls = 0;
    await page.route('**/batch/status?**', (route) => {
      polls += 1;
      const running = polls === 1;
      route.fulfill({
        status: 200,
        contentType: 'application/json',
        body: JSON.stringify({
          id: 77, state: running ? 'running' : 'failed', error: running ? undefined : '转换线程异常：磁盘已满',
          source: '/srv/in', output_root: '/srv/out', in_place: false, total: 3, skipped: 0, done: 1, ok: 1, failed: 0,
          elapsed_ms: 1500, current: running ? 'b.docx' : null,
          items: running ? [{ input: 'a.docx', output: '/srv/out/in/a.md', ok: true, error: null, elapsed_ms: 12 }] : [],
        }),
      });
    });
    await page.reload();
    await page.click('#btn-batch');
    await waitForEnd(page);
    const progress = await text(page, '#batch-progress');
    assert.equal(progress, '失败 1/3 · 成功 1 · 失败 0 · 转换线程异常：磁盘已满 · 1.5 s');
    assert.match(await text(page, '#toast'), /^批量转换失败：转换线程异常：磁盘已满；1\/3，成功 1，失败 0$/);
    assert.ok(await page.evaluate(() => document.getElementById('toast').classList.contains('err')));
    assert.equal(await text(page, '#batch-hint'), '输出位置：/srv/out');
    assert.equal(await page.isDisabled('#batch-open'), false);
    await page.close();
  });

  it('retries status polls with a growing delay while a job is expected', async () => {
    const { page } = await openPage(browser.context, server);
    const times = [];
    let started = false;
    await page.route('**/batch/status?**', (route) => {
      if (started) times.push(Date.now());
      route.fulfill({ status: 503, body: 'busy' });
    });
    await page.route('**/batch/start', (route) => route.fulfill({ status: 200, contentType: 'application/json', body: '{"ok":true,"output_root":"/x","skipped":0,"total":1}' }));
    const opening = page.waitForResponse('**/batch/status?**');
    await page.click('#btn-batch');
    await opening;  // the poll of the opening dialog is not counted
    await page.fill('#batch-source', '/srv/in');
    started = true;
    await page.click('#batch-start');
    await page.waitForFunction(() => document.getElementById('batch-progress').textContent === '暂时拿不到进度，正在重试…');
    for (let i = 0; i < 200 && times.length < 4; i++) await page.waitForTimeout(50);
    const gaps = times.slice(1).map((v, i) => v - times[i]);
    // 300, 600, 900 ms after the first, second and third failure. A timer never
    // fires early; a busy machine may fire it late, so the upper bound only
    // tells the growing delay from the 3 s cap.
    assert.ok(gaps.length >= 3, 'polls: ' + gaps.length);
    [300, 600, 900].forEach((want, i) => assert.ok(gaps[i] >= want - 30 && gaps[i] <= want + 1800, gaps.join(',')));
    await page.close();
  });
});

describe('settings', () => {
  it('persists the theme through the preferences route', async () => {
    const { page } = await openPage(browser.context, server);
    await page.click('#btn-settings');
    assert.equal(await page.isVisible('#settings-modal'), true);
    await page.click('text=亮色');
    assert.equal(await page.getAttribute('html', 'data-theme'), 'light');
    await page.waitForFunction(async () => {
      const r = await fetch('/_prefs', { headers: { 'X-Kolvex-Secret': window.__KOLVEX_SECRET__ } });
      return (await r.json()).theme === 'light';
    });
    await page.reload();
    await page.waitForFunction(() => document.documentElement.getAttribute('data-theme') === 'light');
    assert.equal(await page.isChecked('input[name="theme"][value="light"]'), true);
    const prefs = JSON.parse(fs.readFileSync(path.join(server.settingsDir, 'prefs.json'), 'utf8'));
    assert.equal(prefs.theme, 'light');

    await page.click('#btn-settings');
    await page.click('text=暗色');
    assert.equal(await page.getAttribute('html', 'data-theme'), 'dark');
    await page.click('#settings-modal', { position: { x: 5, y: 5 } });  // the overlay closes it
    assert.equal(await page.isHidden('#settings-modal'), true);
    await page.close();
  });

  it('opens the tools dialog with the built-in menu; Escape closes only it', async () => {
    const { page, host } = await openPage(browser.context, server);
    await page.waitForFunction(() => document.getElementById('titlebar-ver').textContent !== '');
    await page.click('#btn-settings');
    assert.equal(await page.isVisible('#tools-section'), true);
    await page.click('#btn-tools');
    await page.waitForSelector('#wexlid-tools-list button');
    const cards = await page.locator('#wexlid-tools-list > div').allTextContents();
    assert.equal(cards.length, 3);
    assert.match(cards[0], /nerwin.*轻量 Markdown 阅读器.*访问主页/);
    await page.locator('#wexlid-tools-list button').first().click();
    assert.match(host.messages.at(-1), /^external:https:\/\//);

    await page.keyboard.press('Escape');
    assert.equal(await page.isHidden('#wexlid-tools-modal'), true);
    assert.equal(await page.isVisible('#settings-modal'), true);
    await page.keyboard.press('Escape');
    assert.equal(await page.isHidden('#settings-modal'), true);
    await page.close();
  });

  it('hides the tools section for an empty menu and offers a retry after a failed load', async () => {
    const { page } = await openPage(browser.context, server);
    let fail = true;
    await page.route('**/_tools/manifest', (route) => {
      if (fail) route.fulfill({ status: 500, body: 'no' });
      else route.fulfill({ status: 200, contentType: 'application/json', body: '{"menu":[],"source":"remote","success":true}' });
    });
    await page.reload();
    await page.waitForFunction(() => document.getElementById('titlebar-ver').textContent !== '');
    await page.click('#btn-settings');
    assert.equal(await page.isVisible('#tools-section'), true);  // a failed request keeps it
    await page.click('#btn-tools');
    await page.waitForSelector('text=清单加载失败');
    fail = false;
    await page.click('text=重试');
    await page.waitForSelector('text=暂无推荐');
    await page.keyboard.press('Escape');
    await page.reload();
    await page.waitForFunction(() => document.getElementById('tools-section').style.display === 'none');
    await page.close();
  });
});

describe('kit script', () => {
  it('sends the secret on its own requests and keeps server texts as text', async () => {
    const { page } = await openPage(browser.context, server);
    const headers = [];
    await page.route('**/_tools/manifest', (route) => {
      headers.push(route.request().headers()['x-kolvex-secret']);
      route.fulfill({
        status: 200,
        contentType: 'application/json',
        body: JSON.stringify({
          success: true, source: 'remote',
          menu: [{ name: '组<b>一</b>', children: [{ name: '<img src=x onerror=window.__pwned=1>', tagline: '&amp;', url: 'javascript:window.__pwned=2', children: [] }] }],
        }),
      });
    });
    await page.evaluate(() => window.Wexlid.openTools());
    await page.waitForSelector('text=访问主页');
    assert.equal(headers.at(-1), server.secret);
    const list = page.locator('#wexlid-tools-list');
    assert.equal(await list.locator('img, b').count(), 0);
    assert.match(await list.textContent(), /组<b>一<\/b><img src=x onerror=window.__pwned=1>&amp;访问主页/);
    await list.locator('button').click();  // not http(s): nothing happens
    assert.equal(await page.evaluate(() => window.__pwned), undefined);
    assert.equal(await page.evaluate(() => window.__ipcLog.filter((m) => m.startsWith('external:')).length), 0);
    await page.close();
  });

  it('looks texts up with overrides and parameters, and loads once', async () => {
    const { page } = await openPage(browser.context, server);
    const r = await page.evaluate(() => {
      const W = window.Wexlid;
      const before = W;
      const s = document.createElement('script');
      s.src = '/wexlid.js';
      document.body.appendChild(s);
      return new Promise((resolve) => {
        s.onload = () => {
          W.init({ slug: 'kolvex', appName: 'Kolvex', version: '1', notifications: false,
            strings: { 'tools.title': '', 'update.installHint': '{app} 重启 {app}' } });
          const zh = [W.t('tools.title'), W.t('update.installHint'), W.t('update.available', { version: '2.0' }), W.t('no.such.key')];
          W.init({ appName: 'Kolvex', version: '1', lang: 'en', notifications: false });
          resolve({ same: window.Wexlid === before, zh, en: W.t('tools.title'), esc: W.esc('<a href="x">\'&'),
            urls: [W.safeUrl('HTTPS://a.b'), W.safeUrl('javascript:x'), W.safeUrl(' http://a')] });
        };
      });
    });
    assert.equal(r.same, true);
    assert.deepEqual(r.zh, ['工具推荐', 'Kolvex 重启 Kolvex', '有新版本可用 v2.0', 'no.such.key']);
    assert.equal(r.en, 'More tools');
    assert.equal(r.esc, '&lt;a href=&quot;x&quot;&gt;&#39;&amp;');
    assert.deepEqual(r.urls, ['HTTPS://a.b', '', '']);
    assert.equal(await page.locator('#wexlid-notify-container').count(), 0);
    await page.close();
  });

  it('the about dialog ends in a failed check here, and Escape closes it', async () => {
    const { page } = await openPage(browser.context, server);
    await page.evaluate(() => window.Wexlid.openAbout());
    await page.waitForSelector('text=检查失败');
    assert.equal(await text(page, '#wexlid-about-version-badge'), 'v0.3.0');
    assert.equal(await page.evaluate(() => window.Wexlid.handleEsc()), true);
    assert.equal(await page.isHidden('#wexlid-about-modal'), true);
    assert.equal(await page.evaluate(() => window.Wexlid.handleEsc()), false);
    await page.close();
  });

  it('the feedback form checks length locally and reports the missing service', async () => {
    const { page } = await openPage(browser.context, server);
    await page.evaluate(() => window.Wexlid.openFeedback());
    await page.fill('#wexlid-fb-content', ' 四个字符 ');
    await page.click('#wexlid-fb-submit');
    assert.equal(await text(page, '#wexlid-fb-status'), '⚠ 内容太短（至少 5 个字符）');
    await page.fill('#wexlid-fb-content', '这是一条足够长的反馈');
    await page.click('#wexlid-fb-submit');
    await page.waitForFunction(() => document.getElementById('wexlid-fb-status').textContent.includes('网络不可用'));
    await page.click('#wexlid-feedback-modal', { position: { x: 3, y: 3 } });  // holds a draft: stays open
    assert.equal(await page.isVisible('#wexlid-feedback-modal'), true);
    await page.keyboard.press('Escape');
    assert.equal(await page.isHidden('#wexlid-feedback-modal'), true);
    await page.close();
  });
});
