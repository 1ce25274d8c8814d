/* The kit's page side: tools, about (with updates) and feedback dialogs, reply
 * notifications and a toast, driven by the host page through window.Wexlid. */
(function () {
  'use strict';
  if (window.Wexlid) return;

  var STRINGS = {
    zh: {
      'common.close': '关闭',
      'common.cancel': '取消',
      'common.operationFailed': '操作失败: {msg}',
      'tools.title': '工具推荐',
      'tools.visit': '访问主页',
      'tools.empty': '暂无推荐',
      'tools.loadFailed': '清单加载失败',
      'tools.retry': '重试',
      'update.checking': '正在检查…',
      'about.deviceId': '设备编号：{id}',
      'about.deviceIdCopied': '设备编号已复制',
      'about.deviceIdCopyHint': '点击复制设备编号',
      'about.usage': '已使用 {count} 次',
      'update.checkFailed': '检查失败',
      'update.upToDate': '当前已是最新版本',
      'update.available': '有新版本可用 v{version}',
      'update.downloading': '正在下载新版本 {percent}%（{received}/{total} MB）…',
      'update.installNow': '立即安装',
      'update.installing': '正在安装，请稍候…',
      'update.installHint': '安装时 {app} 将自动退出并重启',
      'update.downloadFailed': '下载失败：{msg}',
      'update.retryDownload': '重新检查并重试',
      'update.manualDownload': '手动下载',
      'feedback.type.feature': '功能建议',
      'feedback.type.bug': 'Bug 反馈',
      'feedback.contentPlaceholder': '请描述你遇到的问题或想要的功能…（5~2000 字）',
      'feedback.attach': '添加附件',
      'feedback.attachHint': '最多 3 个：图片 ≤5MB，文件 ≤10MB，共 ≤20MB',
      'feedback.attachTooMany': '最多添加 3 个附件',
      'feedback.attachBadType': '不支持的附件类型（jpg/png/gif/webp/txt/log/md/pdf/zip）',
      'feedback.attachTooLarge': '附件过大（图片 ≤5MB，文件 ≤10MB）',
      'feedback.attachTotalTooLarge': '附件总大小不能超过 20MB',
      'feedback.attachReading': '附件读取中，请稍候…',
      'feedback.contactPlaceholder': '联系方式（选填）：邮箱 / 微信 / QQ',
      'feedback.deviceInfo': '设备信息',
      'feedback.submit': '提交反馈',
      'feedback.submitting': '提交中…',
      'feedback.myFeedback': '我的反馈',
      'feedback.offline': '网络不可用，提交失败。可稍后重试，或到反馈中心网页提交。',
      'feedback.openWeb': '打开反馈中心网页',
      'feedback.rateLimited': '提交过于频繁，请稍后再试',
      'feedback.duplicate': '请勿重复提交，稍等片刻再试',
      'feedback.tooLong': '内容过长（最多 2000 字符）',
      'feedback.tooShort': '内容太短（至少 5 个字符）',
      'feedback.submitted': '已提交，感谢反馈！',
      'feedback.approved': '已公开',
      'feedback.rejected': '未通过',
      'feedback.pending': '审核中',
      'feedback.empty': '还没有提交过反馈',
      'feedback.reply': '站长回复：',
      'feedback.me': '我：',
      'feedback.followup': '继续回复',
      'feedback.followupPlaceholder': '补充说明或回复站长…（1~2000 字，可带附件）',
      'feedback.send': '发送',
      'feedback.sending': '发送中…',
      'feedback.emptyReply': '请输入回复内容',
      'feedback.notifyTitle': '站长回复了你的反馈',
      'feedback.notifyMine': '我的反馈：',
      'feedback.notifyGotIt': '我知道了'
    },
    en: {
      'common.close': 'Close',
      'common.cancel': 'Cancel',
      'common.operationFailed': 'Operation failed: {msg}',
      'tools.title': 'More tools',
      'tools.visit': 'Visit',
      'tools.empty': 'Nothing here yet',
      'tools.loadFailed': 'Failed to load',
      'tools.retry': 'Retry',
      'update.checking': 'Checking…',
      'about.deviceId': 'Device ID: {id}',
      'about.deviceIdCopied': 'Device ID copied',
      'about.deviceIdCopyHint': 'Click to copy device ID',
      'about.usage': 'Opened {count} times',
      'update.checkFailed': 'Check failed',
      'update.upToDate': "You're on the latest version",
      'update.available': 'New version v{version} available',
      'update.downloading': 'Downloading {percent}% ({received}/{total} MB)…',
      'update.installNow': 'Install now',
      'update.installing': 'Installing…',
      'update.installHint': '{app} will quit and restart automatically',
      'update.downloadFailed': 'Download failed: {msg}',
      'update.retryDownload': 'Recheck and retry',
      'update.manualDownload': 'Download manually',
      'feedback.type.feature': 'Feature suggestion',
      'feedback.type.bug': 'Bug report',
      'feedback.contentPlaceholder': "Describe the issue or the feature you'd like… (5–2000 chars)",
      'feedback.attach': 'Attach files',
      'feedback.attachHint': 'Up to 3: image ≤5MB, file ≤10MB, total ≤20MB',
      'feedback.attachTooMany': 'Up to 3 attachments',
      'feedback.attachBadType': 'Unsupported file type (jpg/png/gif/webp/txt/log/md/pdf/zip)',
      'feedback.attachTooLarge': 'Attachment too large (image ≤5MB, file ≤10MB)',
      'feedback.attachTotalTooLarge': 'Total attachments must be ≤20MB',
      'feedback.attachReading': 'Reading attachments, please wait…',
      'feedback.contactPlaceholder': 'Contact (optional): email / Discord / X',
      'feedback.deviceInfo': 'Device info',
      'feedback.submit': 'Submit',
      'feedback.submitting': 'Submitting…',
      'feedback.myFeedback': 'My feedback',
      'feedback.offline': 'Network unavailable. Try again later or use the web feedback center.',
      'feedback.openWeb': 'Open feedback website',
      'feedback.rateLimited': 'Too many submissions, please try later',
      'feedback.duplicate': 'You already submitted this. Please wait a moment.',
      'feedback.tooLong': 'Content too long (max 2000 chars)',
      'feedback.tooShort': 'Content too short (min 5 chars)',
      'feedback.submitted': 'Submitted. Thank you!',
      'feedback.approved': 'Published',
      'feedback.rejected': 'Not approved',
      'feedback.pending': 'Pending review',
      'feedback.empty': 'No feedback yet',
      'feedback.reply': 'Reply:',
      'feedback.me': 'Me:',
      'feedback.followup': 'Reply',
      'feedback.followupPlaceholder': 'Add details or reply… (1–2000 chars, attachments supported)',
      'feedback.send': 'Send',
      'feedback.sending': 'Sending…',
      'feedback.emptyReply': 'Please enter your reply',
      'feedback.notifyTitle': 'New reply to your feedback',
      'feedback.notifyMine': 'My feedback:',
      'feedback.notifyGotIt': 'Got it'
    }
  };

  // Theme properties with fallbacks, so the dialogs work without the style sheet.
  var V = {
    card: 'var(--wexlid-card-bg, rgba(255,255,255,0.96))',
    border: 'var(--wexlid-border, rgba(0,0,0,0.12))',
    text: 'var(--wexlid-text, #1f2328)',
    sub: 'var(--wexlid-subtext, #6a737d)',
    btnBg: 'var(--wexlid-btn-bg, rgba(0,0,0,0.06))',
    btnText: 'var(--wexlid-btn-text, #1f2328)',
    accent: 'var(--wexlid-accent, #3b82f6)',
    corner: 'var(--wexlid-corner, 8px)'
  };
  var FONT = 'font-family:-apple-system,BlinkMacSystemFont,"Segoe UI","Microsoft YaHei","Noto Sans CJK SC",sans-serif;';
  var OVERLAY = 'position:fixed;inset:0;background:rgba(0,0,0,0.5);display:none;align-items:center;justify-content:center;' + FONT;
  var PANEL = 'background:' + V.card + ';color:' + V.text + ';border:1px solid ' + V.border + ';border-radius:10px;' +
    'box-shadow:0 12px 40px rgba(0,0,0,0.25);backdrop-filter:blur(20px);-webkit-backdrop-filter:blur(20px);box-sizing:border-box;';

  var MB = 1024 * 1024;
  var IMAGE_EXT = { jpg: 'image/jpeg', jpeg: 'image/jpeg', png: 'image/png', gif: 'image/gif', webp: 'image/webp' };
  var FILE_EXT = { txt: 'text/plain', log: 'text/plain', md: 'text/markdown', pdf: 'application/pdf', zip: 'application/zip' };
  var FB_NOTIFY_AUTO_DISMISS = 15000;

  var opts = {};
  var upd = { version: '', url: '', setupUrl: '', sha256: '' };

  // ---------- shared routines ----------

  function t(key, params) {
    var lang = opts.lang === 'en' ? 'en' : 'zh';
    var over = opts.strings && typeof opts.strings === 'object' ? opts.strings[key] : '';
    var s = (typeof over === 'string' && over) || STRINGS[lang][key] || STRINGS.zh[key] || key;
    if (params) {
      Object.keys(params).forEach(function (name) {
        s = s.split('{' + name + '}').join(String(params[name]));
      });
    }
    if (opts.appName) s = s.split('{app}').join(String(opts.appName));
    return s;
  }

  function esc(value) {
    if (value === undefined || value === null || value === '') return '';
    return String(value).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')
      .replace(/"/g, '&quot;').replace(/'/g, '&#39;');
  }

  function safeUrl(value) {
    var s = value == null ? '' : String(value);
    return /^https?:\/\//i.test(s) ? s : '';
  }

  function str(v) { return v == null ? '' : String(v); }

  // Builds an element; texts always go in as text, never as markup.
  function el(tag, props, children) {
    var e = document.createElement(tag);
    if (props) {
      Object.keys(props).forEach(function (k) {
        var v = props[k];
        if (v === undefined || v === null) return;
        if (k === 'style') e.style.cssText = v;
        else if (k === 'text') e.textContent = v;
        else if (k.slice(0, 2) === 'on') e.addEventListener(k.slice(2), v);
        else e.setAttribute(k, v);
      });
    }
    (children || []).forEach(function (c) {
      if (c === null || c === undefined || c === false) return;
      e.appendChild(typeof c === 'string' ? document.createTextNode(c) : c);
    });
    return e;
  }

  // One wrapper for every request of the kit: the host's per-run secret rides along.
  function kitFetch(url, init) {
    init = init || {};
    var headers = new Headers(init.headers || {});
    var secret = window.__KOLVEX_SECRET__;
    if (typeof secret === 'string' && secret) headers.set('X-Kolvex-Secret', secret);
    init.headers = headers;
    init.credentials = 'same-origin';
    if (!init.cache) init.cache = 'no-store';
    return fetch(url, init);
  }

  function getJSON(url) {
    return kitFetch(url).then(function (r) { return r.json(); });
  }

  function postJSON(url, body, extra) {
    var init = { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body) };
    if (extra) Object.keys(extra).forEach(function (k) { init[k] = extra[k]; });
    return kitFetch(url, init).then(function (r) { return r.json(); });
  }

  function ipcSender() {
    var ch = opts.ipc || window.ipc;
    return ch && typeof ch.postMessage === 'function' ? ch : null;
  }

  function postToHost(msg) {
    var ch = ipcSender();
    if (!ch) return false;
    ch.postMessage(msg);
    return true;
  }

  function openExternal(url) {
    var u = safeUrl(url);
    if (!u) return;
    try {
      if (postToHost('external:' + u)) return;
    } catch (e) { /* fall through to a new browsing context */ }
    window.open(u, '_blank');
  }

  var toastTimer = null;
  function toast(message) {
    var box = document.getElementById('wexlid-toast');
    if (!box) {
      box = el('div', { id: 'wexlid-toast' });
      document.body.appendChild(box);
    }
    box.textContent = str(message);
    box.classList.add('wexlid-toast-show');
    if (toastTimer) clearTimeout(toastTimer);
    toastTimer = setTimeout(function () { box.classList.remove('wexlid-toast-show'); toastTimer = null; }, 2000);
  }

  function shown(node) { return !!node && node.style.display !== 'none'; }
  function show(node) { node.style.display = 'flex'; }
  function hide(node) { node.style.display = 'none'; }

  function line(text, style) {
    return el('div', { style: 'text-align:center;color:' + V.sub + ';font-size:13px;padding:16px 0;' + (style || ''), text: text });
  }

  function closeButton(id, onclick) {
    return el('button', {
      id: id, title: t('common.close'), text: '✕', onclick: onclick,
      style: 'border:0;background:transparent;color:' + V.sub + ';font-size:16px;cursor:pointer;width:28px;height:28px;' +
        'display:flex;align-items:center;justify-content:center;border-radius:6px;padding:0;'
    });
  }

  function secondaryButton(text, onclick, id) {
    return el('button', {
      id: id, text: text, onclick: onclick,
      style: 'background:' + V.btnBg + ';color:' + V.btnText + ';border:1px solid ' + V.border +
        ';border-radius:6px;font-size:12px;padding:6px 12px;cursor:pointer;'
    });
  }

  function accentButton(text, onclick, id, extra) {
    return el('button', {
      id: id, text: text, onclick: onclick,
      style: 'background:' + V.accent + ';color:#fff;border:0;border-radius:' + V.corner +
        ';font-size:13px;font-weight:600;padding:8px 16px;cursor:pointer;' + (extra || '')
    });
  }

  // ---------- tools dialog ----------

  var toolsModal = null;
  var toolsList = null;

  function buildTools() {
    toolsList = el('div', { id: 'wexlid-tools-list', style: 'display:flex;flex-direction:column;gap:10px;overflow-y:auto;min-height:0;flex:1;' });
    var panel = el('div', {
      style: PANEL + 'width:90%;max-width:420px;max-height:86vh;padding:24px 24px 20px;display:flex;flex-direction:column;overflow:hidden;'
    }, [
      el('div', { style: 'display:flex;align-items:center;justify-content:space-between;margin-bottom:16px;flex:0 0 auto;' }, [
        el('div', { style: 'font-size:16px;font-weight:700;', text: t('tools.title') }),
        closeButton('wexlid-tools-close', function () { hide(toolsModal); })
      ]),
      toolsList
    ]);
    toolsModal = el('div', { id: 'wexlid-tools-modal', style: OVERLAY + 'z-index:1000002;' }, [panel]);
    toolsModal.addEventListener('click', function (e) { if (e.target === toolsModal) hide(toolsModal); });
    document.body.appendChild(toolsModal);
  }

  function openTools() {
    if (!toolsModal) buildTools();
    show(toolsModal);
    loadToolsManifest();
  }

  function loadToolsManifest() {
    toolsList.textContent = '';
    toolsList.appendChild(line(t('update.checking'), 'opacity:0.6;'));
    var failed = function () {
      toolsList.textContent = '';
      toolsList.appendChild(el('div', { style: 'text-align:center;padding:16px 0;display:flex;flex-direction:column;align-items:center;gap:10px;' }, [
        el('div', { style: 'color:' + V.sub + ';font-size:13px;', text: t('tools.loadFailed') }),
        secondaryButton(t('tools.retry'), loadToolsManifest)
      ]));
    };
    getJSON('/_tools/manifest').then(function (r) {
      if (r && r.success === true && Object.prototype.hasOwnProperty.call(r, 'menu') && r.menu != null) {
        renderToolsList(Array.isArray(r.menu) ? r.menu : []);
      } else {
        failed();
      }
    }).catch(failed);
  }

  function displayName(node) {
    if (opts.lang === 'en') return str(node.name_en) || str(node.name) || str(node.slug);
    return str(node.name) || str(node.slug);
  }

  function displayTagline(node) {
    if (opts.lang === 'en') return str(node.tagline_en) || str(node.tagline);
    return str(node.tagline);
  }

  function renderToolsList(menu) {
    toolsList.textContent = '';
    if (!menu || !menu.length) {
      toolsList.appendChild(line(t('tools.empty')));
      return;
    }
    var walk = function (nodes, depth) {
      nodes.forEach(function (node) {
        if (!node || typeof node !== 'object') return;
        var indent = 'margin-left:' + depth * 14 + 'px;';
        var children = Array.isArray(node.children) ? node.children : [];
        if (children.length) {
          toolsList.appendChild(el('div', {
            style: indent + 'font-size:11px;font-weight:700;letter-spacing:0.06em;text-transform:uppercase;color:' + V.sub +
              ';margin-bottom:6px;margin-top:' + (depth === 0 ? '0' : '12px') + ';',
            text: displayName(node)
          }));
          walk(children, depth + 1);
          return;
        }
        var tagline = displayTagline(node);
        var url = str(node.url);
        toolsList.appendChild(el('div', {
          style: indent + 'display:flex;align-items:center;gap:12px;padding:12px 14px;border:1px solid ' + V.border + ';border-radius:10px;'
        }, [
          el('div', { style: 'flex:1;min-width:0;' }, [
            el('div', { style: 'font-size:14px;font-weight:700;color:' + V.text + ';', text: displayName(node) }),
            tagline ? el('div', { style: 'font-size:12px;color:' + V.sub + ';margin-top:2px;', text: tagline }) : null
          ]),
          url ? el('button', {
            text: t('tools.visit'), onclick: function () { openExternal(url); },
            style: 'background:' + V.accent + ';color:#fff;border:0;border-radius:6px;font-size:12px;font-weight:600;padding:6px 12px;cursor:pointer;white-space:nowrap;'
          }) : null
        ]));
      });
    };
    walk(menu, 0);
  }

  // ---------- about dialog and update flow ----------

  var aboutModal = null;
  var about = {};
  var progressTimer = null;
  var plainDeviceId = '';

  function buildAbout() {
    about.exePath = el('div', { id: 'wexlid-about-exe-path', style: 'display:none;font:11px monospace;color:' + V.sub + ';opacity:0.7;word-break:break-all;margin-top:8px;' });
    about.usageText = el('span', { id: 'wexlid-about-usage-count-text' });
    about.usage = el('div', {
      id: 'wexlid-about-usage-count',
      style: 'display:none;margin:10px auto 0;width:max-content;background:rgba(59,130,246,0.1);color:#3b82f6;font-size:14px;padding:4px 12px;border-radius:999px;'
    }, [about.usageText]);
    about.dot = el('span', {
      id: 'wexlid-about-update-dot',
      style: 'display:none;position:absolute;top:-3px;right:-3px;width:8px;height:8px;border-radius:50%;background:#ef4444;box-shadow:0 0 0 1.5px ' + V.card + ';'
    });
    about.badge = el('span', {
      id: 'wexlid-about-version-badge',
      style: 'position:relative;font-size:12px;font-weight:500;background:' + V.btnBg + ';color:' + V.btnText +
        ';padding:2px 8px;border-radius:999px;user-select:none;-webkit-user-select:none;'
    });
    about.badgeText = el('span');
    about.badge.appendChild(about.badgeText);
    about.badge.appendChild(about.dot);
    about.badge.addEventListener('dblclick', function () {
      var hidden = about.exePath.style.display === 'none';
      about.exePath.style.display = hidden ? 'block' : 'none';
      about.usage.style.display = hidden ? 'block' : 'none';
    });
    about.title = el('span', { style: 'font-size:24px;font-weight:700;color:' + V.text + ';' });
    about.subtitle = el('div', { id: 'wexlid-about-subtitle', style: 'font-size:14px;font-weight:500;color:' + V.sub + ';margin-top:6px;' });
    about.status = el('div', { id: 'wexlid-about-update-status', style: 'width:100%;text-align:center;font-size:13px;font-weight:500;min-height:20px;margin-top:12px;' });
    about.device = el('div', {
      id: 'wexlid-about-device-line',
      style: 'display:none;font:11px monospace;color:' + V.sub + ';opacity:0.7;cursor:pointer;'
    });
    about.device.addEventListener('click', copyDeviceId);
    about.logo = el('img', {
      alt: 'Logo',
      style: 'display:none;width:80px;height:80px;border-radius:16px;margin:0 auto 24px;box-shadow:0 4px 16px rgba(0,0,0,0.15);object-fit:cover;'
    });
    about.footer = el('div', { style: 'display:none;font-size:11px;text-transform:uppercase;letter-spacing:0.05em;opacity:0.7;color:' + V.sub + ';margin-top:6px;' });
    var close = el('button', {
      id: 'wexlid-about-close-btn', text: t('common.close'), onclick: closeAbout,
      style: 'width:100%;margin-top:20px;background:transparent;color:' + V.text + ';border:1px solid ' + V.border +
        ';border-radius:8px;font-size:14px;font-weight:600;padding:10px;cursor:pointer;'
    });
    var panel = el('div', {
      style: PANEL + 'padding:32px;text-align:center;width:90%;max-width:400px;max-height:86vh;overflow-y:auto;'
    }, [
      about.logo,
      el('div', { style: 'display:flex;align-items:center;justify-content:center;gap:8px;' }, [about.title, about.badge]),
      about.subtitle, about.usage, about.exePath, close, about.status,
      el('div', { style: 'border-top:1px solid ' + V.border + ';margin-top:16px;padding-top:12px;' }, [about.device, about.footer])
    ]);
    aboutModal = el('div', { id: 'wexlid-about-modal', style: OVERLAY + 'z-index:1000000;' }, [panel]);
    aboutModal.addEventListener('click', function (e) { if (e.target === aboutModal) closeAbout(); });
    document.body.appendChild(aboutModal);
  }

  function openAbout() {
    if (!aboutModal) buildAbout();
    about.title.textContent = str(opts.edition || opts.appName);
    about.badgeText.textContent = 'v' + str(opts.version);
    about.subtitle.textContent = str(opts.subtitle);
    if (opts.logoUrl) { about.logo.src = str(opts.logoUrl); about.logo.style.display = 'block'; } else { about.logo.style.display = 'none'; }
    if (opts.footer) { about.footer.textContent = str(opts.footer); about.footer.style.display = 'block'; } else { about.footer.style.display = 'none'; }
    about.exePath.textContent = str(opts.exePath);
    about.exePath.style.display = 'none';
    about.usageText.textContent = t('about.usage', { count: opts.usageCount == null ? 0 : opts.usageCount });
    plainDeviceId = str(opts.deviceId);
    if (plainDeviceId) {
      about.device.textContent = t('about.deviceId', { id: plainDeviceId });
      about.device.style.display = 'block';
    } else {
      about.device.textContent = '';
      about.device.style.display = 'none';
    }
    about.device.title = t('about.deviceIdCopyHint');
    show(aboutModal);
    if (opts.update !== false) checkUpdateStatus();
    else about.status.style.display = 'none';
  }

  function stopProgress() {
    if (progressTimer) { clearInterval(progressTimer); progressTimer = null; }
  }

  function closeAbout() {
    stopProgress();
    about.exePath.style.display = 'none';
    about.usage.style.display = 'none';
    hide(aboutModal);
  }

  function copyDeviceId() {
    var id = plainDeviceId;
    if (!id) return;
    var ok = function () { toast(t('about.deviceIdCopied')); };
    var bad = function () { toast(t('common.operationFailed', { msg: '' })); };
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(id).then(ok, bad);
      return;
    }
    var ta = el('textarea', { style: 'position:fixed;left:-9999px;top:0;opacity:0;' });
    ta.value = id;
    document.body.appendChild(ta);
    ta.select();
    try { if (document.execCommand('copy')) ok(); else bad(); } catch (e) { bad(); }
    ta.remove();
  }

  function statusText(text, style) {
    about.status.textContent = '';
    about.status.appendChild(el('div', { style: 'color:' + V.sub + ';' + (style || ''), text: text }));
  }

  function checkUpdateStatus() {
    about.status.style.display = 'block';
    getJSON('/_update/status').then(function (s) {
      var phase = s && s.phase;
      if (phase === 'downloading') showDownloading(s);
      else if (phase === 'downloaded') showDownloaded(str(s.path));
      else if (phase === 'failed') showUpdateAvailable();
      else checkUpdateStatusPhase2();
    }).catch(checkUpdateStatusPhase2);
  }

  function checkUpdateStatusPhase2() {
    if (upd.version) { showUpdateAvailable(); return; }
    statusText(t('update.checking'), 'opacity:0.5;');
    getJSON('/_update/check').then(function (r) {
      if (r && r.has_update === true) {
        upd.version = str(r.latest_version);
        upd.url = str(r.url);
        upd.setupUrl = str(r.setup_url);
        upd.sha256 = str(r.setup_sha256);
        showUpdateAvailable();
        about.dot.style.display = 'block';
      } else if (r && Object.prototype.hasOwnProperty.call(r, 'error')) {
        statusText(t('update.checkFailed'), 'opacity:0.4;');
      } else {
        statusText(t('update.upToDate'), 'opacity:0.4;');
      }
    }).catch(function () { statusText(t('update.checkFailed'), 'opacity:0.4;'); });
  }

  function manualUrl() { return upd.url || str(opts.downloadPageUrl); }

  function showUpdateAvailable() {
    about.status.textContent = '';
    var link = el('a', {
      id: 'wexlid-update-link', href: '#', text: t('update.available', { version: upd.version }) + ' →',
      style: 'color:' + V.accent + ';font-weight:600;text-decoration:none;cursor:pointer;'
    });
    link.addEventListener('click', function (e) {
      e.preventDefault();
      if (opts.isWindows === false) openExternal(manualUrl());
      else startUpdateDownload();
    });
    about.status.appendChild(link);
  }

  function startUpdateDownload() {
    postJSON('/_update/download', { url: upd.setupUrl || '', version: upd.version || '', sha256: upd.sha256 || '' }).then(function (r) {
      if (r && r.ok === true) showDownloading(null);
      else showDownloadFailed(r && r.error != null ? str(r.error) : '');
    }).catch(function () { showDownloadFailed(''); });
  }

  function fmtMB(bytes) {
    var n = Number(bytes) || 0;
    if (!n) return '0';
    return (n / 1024 / 1024).toFixed(1);
  }

  function renderProgress(received, total) {
    var r = Number(received) || 0;
    var tot = Number(total) || 0;
    var percent = tot ? Math.floor(r * 100 / tot) : 0;
    about.status.textContent = '';
    about.status.appendChild(el('div', { style: 'height:6px;border-radius:999px;background:' + V.border + ';overflow:hidden;' }, [
      el('div', { style: 'height:100%;width:' + percent + '%;background:' + V.accent + ';border-radius:999px;transition:width 0.3s;' })
    ]));
    about.status.appendChild(el('div', {
      style: 'font-size:12px;color:' + V.sub + ';margin-top:6px;',
      text: t('update.downloading', { percent: percent, received: fmtMB(r), total: fmtMB(tot) })
    }));
  }

  function showDownloading(s) {
    stopProgress();
    renderProgress(s ? s.received : 0, s ? s.total : 0);
    progressTimer = setInterval(function () {
      getJSON('/_update/status').then(function (st) {
        var phase = st && st.phase;
        if (phase === 'downloading') renderProgress(st.received, st.total);
        else if (phase === 'downloaded') { stopProgress(); showDownloaded(str(st.path)); }
        else if (phase === 'failed') { stopProgress(); showDownloadFailed(str(st.error)); }
        else stopProgress();
      }).catch(function () {});
    }, 300);
  }

  function showDownloaded(path) {
    about.status.textContent = '';
    var btn = accentButton(t('update.installNow'), null, 'wexlid-update-install');
    btn.addEventListener('click', function () {
      btn.disabled = true;
      btn.style.opacity = '0.5';
      btn.textContent = t('update.installing');
      try { postToHost('update-install:' + path); } catch (e) { /* ignored */ }
      setTimeout(function () {
        if (!document.body.contains(btn)) return;
        btn.disabled = false;
        btn.style.opacity = '';
        btn.textContent = t('update.installNow');
      }, 3000);
    });
    about.status.appendChild(btn);
    about.status.appendChild(el('div', { style: 'font-size:11px;color:' + V.sub + ';margin-top:6px;', text: t('update.installHint') }));
  }

  function showDownloadFailed(msg) {
    about.status.textContent = '';
    about.status.appendChild(el('div', { style: 'font-size:12px;color:' + V.sub + ';', text: t('update.downloadFailed', { msg: msg }) }));
    about.status.appendChild(el('div', { style: 'display:flex;gap:8px;justify-content:center;margin-top:8px;' }, [
      secondaryButton(t('update.retryDownload'), recheckThenDownload, 'wexlid-update-retry'),
      el('button', {
        id: 'wexlid-update-manual', text: t('update.manualDownload'), onclick: function () { openExternal(manualUrl()); },
        style: 'background:transparent;color:' + V.text + ';border:1px solid ' + V.border + ';border-radius:6px;font-size:12px;padding:6px 12px;cursor:pointer;'
      })
    ]));
  }

  function recheckThenDownload() {
    statusText(t('update.checking'), 'opacity:0.5;');
    getJSON('/_update/check').then(function (r) {
      if (r && r.has_update === true) {
        upd.version = str(r.latest_version);
        upd.setupUrl = str(r.setup_url);
        upd.sha256 = str(r.setup_sha256);
        if (r.url) upd.url = str(r.url);
        startUpdateDownload();
      } else if (r && !Object.prototype.hasOwnProperty.call(r, 'has_update') && !Object.prototype.hasOwnProperty.call(r, 'error')) {
        statusText(t('update.upToDate'), 'opacity:0.4;');
      } else {
        startUpdateDownload();
      }
    }).catch(startUpdateDownload);
  }

  // ---------- feedback dialog ----------

  var fbModal = null;
  var fb = { kind: 'feature', submitting: false, atts: [] };
  var reply = { threadId: null, atts: [], sending: false, box: null };

  function fileExt(name) {
    var n = str(name);
    var dot = n.lastIndexOf('.');
    return dot >= 0 ? n.slice(dot + 1).toLowerCase() : '';
  }

  function mimeOf(file) {
    var own = str(file.type).trim().toLowerCase();
    if (own) return own;
    var ext = fileExt(file.name);
    return IMAGE_EXT[ext] || FILE_EXT[ext] || 'application/octet-stream';
  }

  // Takes files into `list`; `err` shows a refusal, `redraw` redraws the list.
  function fbAddAttachmentsTo(list, files, err, redraw) {
    Array.prototype.forEach.call(files || [], function (file) {
      if (list.length >= 3) { err(t('feedback.attachTooMany')); return; }
      var ext = fileExt(file.name);
      var isImageExt = Object.prototype.hasOwnProperty.call(IMAGE_EXT, ext);
      if (!isImageExt && !Object.prototype.hasOwnProperty.call(FILE_EXT, ext)) { err(t('feedback.attachBadType')); return; }
      var limit = isImageExt ? 5 * MB : 10 * MB;
      if (!file.size || file.size > limit) { err(t('feedback.attachTooLarge')); return; }
      var sum = list.reduce(function (a, x) { return a + x.size; }, 0);
      if (sum + file.size > 20 * MB) { err(t('feedback.attachTotalTooLarge')); return; }
      var mime = mimeOf(file);
      var att = { name: str(file.name), mime: mime, size: file.size, data: '', dataUrl: '', loading: true };
      list.push(att);
      redraw();
      var reader = new FileReader();
      reader.onload = function () {
        if (list.indexOf(att) < 0) return;
        var url = str(reader.result);
        att.data = url.slice(url.indexOf(',') + 1);
        if (mime.indexOf('image/') === 0) att.dataUrl = url;
        att.loading = false;
        redraw();
      };
      reader.onerror = function () {
        var i = list.indexOf(att);
        if (i >= 0) list.splice(i, 1);
        redraw();
      };
      reader.readAsDataURL(file);
    });
  }

  function fbRenderAttChips(container, list, redraw) {
    container.textContent = '';
    container.style.display = list.length ? 'flex' : 'none';
    list.forEach(function (att) {
      var thumb = att.dataUrl && att.mime.indexOf('image/') === 0
        ? el('img', { src: att.dataUrl, style: 'width:32px;height:32px;object-fit:cover;border-radius:4px;' })
        : el('span', { style: 'width:32px;height:32px;display:flex;align-items:center;justify-content:center;background:' + V.btnBg + ';border-radius:4px;', text: '📄' });
      var label = att.loading ? '(' + t('feedback.attachReading') + ')' : '(' + Math.ceil(att.size / 1024) + 'KB)';
      container.appendChild(el('div', { style: 'display:flex;align-items:center;gap:8px;font-size:12px;' }, [
        thumb,
        el('span', { style: 'flex:1;min-width:0;overflow:hidden;text-overflow:ellipsis;white-space:nowrap;', text: att.name + ' ' + label }),
        el('button', {
          text: '✕', style: 'border:0;background:transparent;color:' + V.sub + ';cursor:pointer;',
          onclick: function () {
            var i = list.indexOf(att);
            if (i >= 0) list.splice(i, 1);
            redraw();
          }
        })
      ]));
    });
  }

  function inputStyle() {
    return 'width:100%;box-sizing:border-box;background:' + V.btnBg + ';color:' + V.text + ';border:1px solid ' + V.border +
      ';border-radius:' + V.corner + ';padding:8px 10px;font:inherit;font-size:13px;outline:none;';
  }

  function buildFeedbackModal() {
    fb.panel = el('div', { id: 'wexlid-fb-panel', style: 'padding:32px;display:flex;flex-direction:column;min-height:0;flex:1;' });
    var panel = el('div', {
      style: PANEL + 'position:relative;width:90%;max-width:520px;max-height:86vh;padding:10px 0;display:flex;flex-direction:column;overflow:hidden;'
    }, [
      el('div', { style: 'position:absolute;top:10px;right:10px;' }, [closeButton('wexlid-fb-close', closeFeedback)]),
      fb.panel
    ]);
    fbModal = el('div', { id: 'wexlid-feedback-modal', style: OVERLAY + 'z-index:1000003;' }, [panel]);
    fbModal.addEventListener('wheel', function (e) {
      if (e.ctrlKey || e.altKey) return;
      e.preventDefault();
      e.stopPropagation();
      var ta = e.target && e.target.closest ? e.target.closest('textarea') : null;
      if (ta && ((e.deltaY < 0 && ta.scrollTop > 0) || (e.deltaY > 0 && ta.scrollTop + ta.clientHeight < ta.scrollHeight))) {
        ta.scrollTop += e.deltaY;
      } else if (fb.body) {
        fb.body.scrollTop += e.deltaY;
      }
    }, { passive: false });
    document.body.appendChild(fbModal);
    fbBuildPanel();
  }

  function fbBuildPanel() {
    var tabs = el('div', { id: 'wexlid-fb-type-row', style: 'display:flex;gap:20px;border-bottom:1px solid ' + V.border + ';flex:0 0 auto;' });
    var tabButtons = {};
    var drawTabs = function () {
      Object.keys(tabButtons).forEach(function (k) {
        var on = fb.kind === k;
        tabButtons[k].style.cssText = 'background:transparent;border:0;padding:8px 0;cursor:pointer;font-size:14px;font-weight:600;' +
          'color:' + (on ? V.accent : V.sub) + ';border-bottom:2px solid ' + (on ? V.accent : 'transparent') + ';margin-bottom:-1px;';
      });
    };
    ['feature', 'bug'].forEach(function (k) {
      tabButtons[k] = el('button', { text: t('feedback.type.' + k), onclick: function () { fb.kind = k; drawTabs(); } });
      tabs.appendChild(tabButtons[k]);
    });
    drawTabs();

    fb.content = el('textarea', {
      id: 'wexlid-fb-content', maxlength: '2000', placeholder: t('feedback.contentPlaceholder'),
      style: inputStyle() + 'min-height:110px;resize:vertical;'
    });
    fb.content.addEventListener('paste', function (e) {
      var items = (e.clipboardData && e.clipboardData.items) || [];
      var files = [];
      Array.prototype.forEach.call(items, function (it) {
        if (it.kind === 'file' && str(it.type).indexOf('image/') === 0) {
          var f = it.getAsFile();
          if (f) files.push(f);
        }
      });
      if (!files.length) return;
      e.preventDefault();
      fbAddAttachmentsTo(fb.atts, files, function (m) { fbStatus(m, true); }, fbRedraw);
    });
    fb.input = el('input', { id: 'wexlid-fb-attach-input', type: 'file', multiple: 'multiple', accept: '.jpg,.jpeg,.png,.gif,.webp,.txt,.log,.md,.pdf,.zip', style: 'display:none;' });
    fb.input.addEventListener('change', function () {
      fbAddAttachmentsTo(fb.atts, fb.input.files, function (m) { fbStatus(m, true); }, fbRedraw);
      fb.input.value = '';
    });
    fb.attList = el('div', { id: 'wexlid-fb-attach-list', style: 'display:none;flex-direction:column;gap:6px;' });
    fb.contact = el('input', { id: 'wexlid-fb-contact', type: 'text', maxlength: '200', placeholder: t('feedback.contactPlaceholder'), style: inputStyle() });
    fb.submit = accentButton(t('feedback.submit'), fbSubmit, 'wexlid-fb-submit');
    fb.mine = el('button', {
      id: 'wexlid-fb-mine', text: t('feedback.myFeedback'), onclick: function () { fbLoadMine(false); },
      style: 'background:transparent;color:' + V.text + ';border:1px solid ' + V.border + ';border-radius:' + V.corner + ';font-size:13px;padding:8px 16px;cursor:pointer;'
    });
    fb.status = el('div', { id: 'wexlid-fb-status', style: 'display:none;' });
    fb.list = el('div', { id: 'wexlid-fb-list', style: 'display:none;flex-direction:column;gap:10px;' });
    var device = t('feedback.deviceInfo') + ': ' + (opts.edition ? str(opts.edition) + ' ' : '') + 'v' + str(opts.version);
    fb.body = el('div', { id: 'wexlid-fb-body', style: 'overflow-y:auto;display:flex;flex-direction:column;gap:12px;padding-top:16px;min-height:0;flex:1;' }, [
      fb.content,
      el('div', { style: 'display:flex;align-items:center;gap:10px;' }, [
        el('button', {
          id: 'wexlid-fb-attach-btn', text: '📎 ' + t('feedback.attach'), onclick: function () { fb.input.click(); },
          style: 'background:' + V.btnBg + ';color:' + V.btnText + ';border:1px solid ' + V.border + ';border-radius:6px;font-size:12px;padding:5px 10px;cursor:pointer;'
        }),
        el('span', { style: 'font-size:10px;color:' + V.sub + ';', text: t('feedback.attachHint') })
      ]),
      fb.input, fb.attList, fb.contact,
      el('div', { style: 'font-size:11px;color:' + V.sub + ';', text: device }),
      el('div', { style: 'display:flex;gap:10px;' }, [fb.submit, fb.mine]),
      fb.status, fb.list
    ]);
    fb.panel.appendChild(tabs);
    fb.panel.appendChild(fb.body);
  }

  function fbRedraw() { fbRenderAttChips(fb.attList, fb.atts, fbRedraw); }

  function openFeedback() {
    if (!fbModal) buildFeedbackModal();
    show(fbModal);
    fbStatus('');
    fb.list.style.display = 'none';
    setTimeout(function () { fb.content.focus(); }, 50);
  }

  function closeFeedback() {
    fbCloseReplyBox();
    hide(fbModal);
  }

  function fbStatus(message, isError, isSuccess) {
    var s = fb.status;
    s.textContent = '';
    if (!message) { s.style.display = 'none'; return; }
    s.style.display = 'block';
    if (isError) {
      s.style.cssText = 'display:block;color:#ef4444;background:rgba(239,68,68,0.1);border:1px solid rgba(239,68,68,0.35);border-radius:' + V.corner + ';padding:10px 12px;font-size:13px;';
      s.appendChild(document.createTextNode('⚠ ' + message));
      if (message === t('feedback.offline') && opts.webFeedbackUrl) {
        s.appendChild(el('div', { style: 'margin-top:8px;' }, [
          secondaryButton(t('feedback.openWeb'), function () { openExternal(opts.webFeedbackUrl); })
        ]));
      }
    } else if (isSuccess) {
      s.style.cssText = 'display:block;color:#16a34a;background:rgba(34,197,94,0.12);border:1px solid rgba(34,197,94,0.4);border-radius:' + V.corner + ';padding:10px 12px;font-size:13px;';
      s.textContent = '✓ ' + message;
    } else {
      s.style.cssText = 'display:block;color:' + V.sub + ';font-size:13px;';
      s.textContent = message;
    }
  }

  function fbMapError(error) {
    var e = str(error);
    if (e === 'offline') return t('feedback.offline');
    if (e.indexOf('频繁') >= 0) return t('feedback.rateLimited');
    if (e.indexOf('重复') >= 0) return t('feedback.duplicate');
    if (e.indexOf('长度') >= 0 || e.indexOf('short') >= 0 || e.indexOf('long') >= 0) {
      return (e.indexOf('long') >= 0 || (e.indexOf('长') >= 0 && e.indexOf('过') >= 0)) ? t('feedback.tooLong') : t('feedback.tooShort');
    }
    return e || t('feedback.offline');
  }

  function attPayload(list) {
    return list.map(function (a) { return { name: a.name, mime: a.mime, data: a.data }; });
  }

  function fbSubmit() {
    if (fb.submitting) return;
    var content = fb.content.value.trim();
    var contact = fb.contact.value.trim();
    if (content.length < 5) { fbStatus(t('feedback.tooShort'), true); return; }
    if (fb.atts.some(function (a) { return a.loading; })) { fbStatus(t('feedback.attachReading'), true); return; }
    fb.submitting = true;
    fb.submit.disabled = true;
    fb.submit.textContent = t('feedback.submitting');
    fbStatus('');
    var body = { kind: fb.kind, content: content, contact: contact };
    if (fb.atts.length) body.attachments = attPayload(fb.atts);
    var done = function () {
      fb.submitting = false;
      fb.submit.disabled = false;
      fb.submit.textContent = t('feedback.submit');
    };
    postJSON('/_feedback/submit', body).then(function (r) {
      done();
      if (r && r.success === true) {
        fbStatus(t('feedback.submitted'), false, true);
        fb.content.value = '';
        fb.contact.value = '';
        fb.atts.length = 0;
        fbRedraw();
        fbLoadMine(true);
      } else {
        fbStatus(fbMapError(r && r.error), true);
      }
    }).catch(function () {
      done();
      fbStatus(t('feedback.offline'), true);
    });
  }

  function fbLoadMine(keepBanner) {
    if (!keepBanner) fbStatus('');
    postJSON('/_feedback/list', {}).then(function (r) {
      if (r && r.success === true) fbRenderMine(Array.isArray(r.threads) ? r.threads : []);
      else fbStatus(fbMapError(r && r.error), true);
    }).catch(function () { fbStatus(t('feedback.offline'), true); });
  }

  function pill(text, color, bg) {
    return el('span', { style: 'font-size:11px;font-weight:600;padding:2px 8px;border-radius:999px;color:' + color + ';background:' + bg + ';', text: text });
  }

  function fbRenderAtts(atts) {
    var row = el('div', { style: 'display:flex;flex-wrap:wrap;gap:6px;margin-top:6px;' });
    (Array.isArray(atts) ? atts : []).forEach(function (a) {
      if (!a || typeof a !== 'object') return;
      var url = safeUrl(a.url);
      var name = str(a.name) || 'attachment';
      if (!url) {
        row.appendChild(el('span', { style: 'font-size:12px;color:' + V.sub + ';', text: '📄 ' + name }));
      } else if (str(a.mime).indexOf('image/') === 0) {
        row.appendChild(el('img', {
          src: url, title: name, alt: name, onclick: function () { openExternal(url); },
          style: 'width:56px;height:56px;object-fit:cover;border-radius:6px;cursor:pointer;border:1px solid ' + V.border + ';'
        }));
      } else {
        row.appendChild(el('a', {
          href: '#', text: '📄 ' + name, style: 'font-size:12px;color:' + V.accent + ';',
          onclick: function (e) { e.preventDefault(); openExternal(url); }
        }));
      }
    });
    return row;
  }

  function fbRenderMine(threads) {
    var list = fb.list;
    list.textContent = '';
    list.style.display = 'flex';
    if (!threads.length) {
      list.appendChild(line(t('feedback.empty')));
      return;
    }
    threads.forEach(function (th) {
      if (!th || typeof th !== 'object') return;
      var status = th.status === 1 ? t('feedback.approved') : th.status === 2 ? t('feedback.rejected') : t('feedback.pending');
      var card = el('div', { style: 'border:1px solid ' + V.border + ';border-radius:8px;padding:10px 12px;font-size:13px;' }, [
        el('div', { style: 'display:flex;align-items:center;justify-content:space-between;margin-bottom:6px;' }, [
          th.kind === 'bug' ? pill('BUG', '#ef4444', 'rgba(239,68,68,0.12)') : pill(t('feedback.type.feature'), '#3b82f6', 'rgba(59,130,246,0.12)'),
          el('span', { style: 'font-size:11px;color:' + V.sub + ';', text: str(th.created_at) + ' · ' + status })
        ]),
        el('div', { style: 'white-space:pre-wrap;word-break:break-word;', text: str(th.content) }),
        fbRenderAtts(th.attachments)
      ]);
      (Array.isArray(th.replies) ? th.replies : []).forEach(function (rp) {
        if (!rp || typeof rp !== 'object') return;
        var mine = rp.is_admin === false;
        card.appendChild(el('div', {
          style: 'margin-top:8px;padding:8px 10px;border-radius:6px;background:' + (mine ? 'rgba(59,130,246,0.08)' : V.btnBg) + ';'
        }, [
          el('b', { text: mine ? t('feedback.me') : t('feedback.reply') }),
          el('span', { style: 'white-space:pre-wrap;word-break:break-word;', text: str(rp.content) }),
          fbRenderAtts(rp.attachments),
          el('div', { style: 'font-size:10px;color:' + V.sub + ';margin-top:4px;', text: str(rp.created_at) })
        ]));
      });
      var id = str(th.id);
      var slot = el('div', { 'data-thread': id });
      card.appendChild(el('div', { style: 'margin-top:8px;' }, [
        el('button', {
          text: t('feedback.followup'), 'data-thread': id,
          style: 'background:transparent;color:' + V.accent + ';border:1px solid ' + V.border + ';border-radius:6px;font-size:12px;padding:4px 10px;cursor:pointer;',
          onclick: function () { fbToggleReplyBox(id, slot); }
        })
      ]));
      card.appendChild(slot);
      list.appendChild(card);
    });
  }

  function fbCloseReplyBox() {
    if (reply.box && reply.box.parentNode) reply.box.parentNode.textContent = '';
    reply.box = null;
    reply.threadId = null;
    reply.atts = [];
    reply.sending = false;
  }

  function fbToggleReplyBox(id, slot) {
    if (reply.threadId === id) { fbCloseReplyBox(); return; }
    fbCloseReplyBox();
    reply.threadId = id;
    var text = el('textarea', { maxlength: '2000', placeholder: t('feedback.followupPlaceholder'), style: inputStyle() + 'min-height:60px;resize:vertical;' });
    var attList = el('div', { style: 'display:none;flex-direction:column;gap:6px;' });
    var status = el('span', { style: 'color:#ef4444;font-size:11px;flex:1;' });
    var redraw = function () { fbRenderAttChips(attList, reply.atts, redraw); };
    var err = function (m) { status.textContent = m; };
    var input = el('input', { type: 'file', multiple: 'multiple', accept: '.jpg,.jpeg,.png,.gif,.webp,.txt,.log,.md,.pdf,.zip', style: 'display:none;' });
    input.addEventListener('change', function () { fbAddAttachmentsTo(reply.atts, input.files, err, redraw); input.value = ''; });
    text.addEventListener('paste', function (e) {
      var files = [];
      Array.prototype.forEach.call((e.clipboardData && e.clipboardData.items) || [], function (it) {
        if (it.kind === 'file' && str(it.type).indexOf('image/') === 0) { var f = it.getAsFile(); if (f) files.push(f); }
      });
      if (!files.length) return;
      e.preventDefault();
      fbAddAttachmentsTo(reply.atts, files, err, redraw);
    });
    var send = accentButton(t('feedback.send'), null, null, 'padding:5px 12px;font-size:12px;');
    send.addEventListener('click', function () {
      if (reply.sending) return;
      var content = text.value.trim();
      if (!content) { err(t('feedback.emptyReply')); return; }
      if (reply.atts.some(function (a) { return a.loading; })) { err(t('feedback.attachReading')); return; }
      reply.sending = true;
      send.disabled = true;
      send.textContent = t('feedback.sending');
      err('');
      var body = { thread_id: id, content: content };
      if (reply.atts.length) body.attachments = attPayload(reply.atts);
      var back = function () { reply.sending = false; send.disabled = false; send.textContent = t('feedback.send'); };
      postJSON('/_feedback/reply', body).then(function (r) {
        if (r && r.success === true) { fbCloseReplyBox(); fbLoadMine(true); } else { back(); err(fbMapError(r && r.error)); }
      }).catch(function () { back(); err(t('feedback.offline')); });
    });
    reply.box = el('div', { style: 'display:flex;flex-direction:column;gap:6px;margin-top:8px;' }, [
      text, attList, input,
      el('div', { style: 'display:flex;align-items:center;gap:8px;' }, [
        secondaryButton('📎', function () { input.click(); }),
        status,
        secondaryButton(t('common.cancel'), fbCloseReplyBox),
        send
      ])
    ]);
    slot.appendChild(reply.box);
    setTimeout(function () { text.focus(); }, 50);
  }

  // ---------- reply notifications ----------

  var notify = { seen: {}, container: null, started: false, timer: null, cards: [] };

  function startNotificationPolling() {
    if (notify.started) return;
    notify.started = true;
    [1000, 4000, 9000, 15000].forEach(function (ms) { setTimeout(checkNotifications, ms); });
    setTimeout(function () { notify.timer = setInterval(checkNotifications, 180000); }, 15000);
  }

  function checkNotifications() {
    getJSON('/_feedback/notifications').then(function (r) {
      if (r && r.success === true && Array.isArray(r.threads) && r.threads.length) r.threads.forEach(fbShowNotify);
    }).catch(function () {});
  }

  function ack(body) {
    postJSON('/_feedback/ack', body, { keepalive: true }).catch(function () {});
  }

  function fbShowNotify(th) {
    if (!th || typeof th !== 'object' || !notify.container) return;
    var fresh = (Array.isArray(th.replies) ? th.replies : []).filter(function (rp) {
      if (!rp || rp.id == null) return false;
      var key = str(rp.id);
      if (notify.seen[key]) return false;
      notify.seen[key] = true;
      return true;
    });
    if (!fresh.length) return;
    var ids = fresh.map(function (rp) { return str(rp.id); });
    var card = el('div', { class: 'wexlid-notify-card' });
    var entry = { card: card, ids: ids, timer: null, gone: false };
    var body = el('div', { class: 'wexlid-notify-body' }, [
      el('div', { class: 'wexlid-notify-mine' }, [el('b', { text: t('feedback.notifyMine') }), str(th.content)]),
      fbRenderAtts(th.attachments)
    ]);
    fresh.forEach(function (rp) {
      body.appendChild(el('div', { class: 'wexlid-notify-reply' }, [
        el('div', { style: 'white-space:pre-wrap;word-break:break-word;', text: str(rp.content) }),
        fbRenderAtts(rp.attachments),
        el('div', { class: 'wexlid-notify-time', text: str(rp.created_at) })
      ]));
    });
    card.appendChild(el('div', { class: 'wexlid-notify-head' }, [
      el('span', { class: 'wexlid-notify-title', text: t('feedback.notifyTitle') }),
      el('button', { class: 'wexlid-notify-close', text: '✕', onclick: function () { fbDismissNotifyCard(entry, true); } })
    ]));
    card.appendChild(body);
    card.appendChild(el('button', { class: 'wexlid-notify-btn', text: t('feedback.notifyGotIt'), onclick: function () { fbDismissNotifyCard(entry, true); } }));
    notify.container.appendChild(card);
    notify.cards.push(entry);
    requestAnimationFrame(function () { card.classList.add('wexlid-notify-show'); });
    ack({ shown_ids: ids });
    entry.timer = setTimeout(function () { fbDismissNotifyCard(entry, false); }, FB_NOTIFY_AUTO_DISMISS);
  }

  function fbDismissNotifyCard(entry, read) {
    if (entry.gone) return;
    entry.gone = true;
    if (entry.timer) clearTimeout(entry.timer);
    entry.card.classList.remove('wexlid-notify-show');
    setTimeout(function () { entry.card.remove(); }, 350);
    var i = notify.cards.indexOf(entry);
    if (i >= 0) notify.cards.splice(i, 1);
    if (read) ack({ reply_ids: entry.ids });
  }

  // ---------- public object ----------

  function init(options) {
    opts = options && typeof options === 'object' ? options : {};
    if (opts.hasUpdate && typeof opts.hasUpdate === 'object') {
      upd.version = str(opts.hasUpdate.version);
      upd.url = str(opts.hasUpdate.url);
    }
    if (opts.notifications !== false) {
      if (!notify.container) {
        notify.container = el('div', { id: 'wexlid-notify-container' });
        document.body.appendChild(notify.container);
      }
      startNotificationPolling();
    }
  }

  function handleEsc() {
    if (shown(fbModal)) { closeFeedback(); return true; }
    if (shown(toolsModal)) { hide(toolsModal); return true; }
    if (shown(aboutModal)) { stopProgress(); hide(aboutModal); return true; }
    if (notify.cards.length) {
      notify.cards.slice().forEach(function (entry) { fbDismissNotifyCard(entry, true); });
      return true;
    }
    return false;
  }

  window.Wexlid = {
    init: init,
    openTools: openTools,
    openAbout: openAbout,
    openFeedback: openFeedback,
    checkNotifications: checkNotifications,
    handleEsc: handleEsc,
    // Shared routines, also used by host pages and tests.
    t: t,
    esc: esc,
    safeUrl: safeUrl,
    toast: toast
  };
})();
