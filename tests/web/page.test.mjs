// The interactive device's page in the system's Chromium: the screen live,
// touches from the pointer, the hardware buttons, a recording replayed by
// `tavrin-sim script`, and the page coming back by itself after a crash.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { spawnSync } from "node:child_process";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { Device, sim, until } from "./device.mjs";

const chromiumPath = "/usr/bin/chromium";
const here = new URL(".", import.meta.url).pathname;
if (!existsSync(join(here, "node_modules/playwright-core")) || !existsSync(chromiumPath)) {
  console.log("skipped: needs tests/web/node_modules/playwright-core (scripts/bootstrap) and " + chromiumPath);
  process.exit(77);
}
const { chromium } = createRequire(import.meta.url)("playwright-core");

let device, browser, page, profile;
before(async () => {
  device = await new Device().start();
  profile = mkdtempSync(join(tmpdir(), "tavrin-chromium-"));
  // A fresh profile folder: Playwright passes it as --user-data-dir.
  browser = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    headless: true,
    args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync"],
    viewport: { width: 1300, height: 1100 },
    acceptDownloads: true,
  });
  page = browser.pages()[0] || await browser.newPage();
  await page.goto(device.pageURL);
  await page.waitForFunction(() => window.tavrinFrames && window.tavrinFrames() > 0, null, { timeout: 30000 });
});
after(async () => {
  if (browser) await browser.close();
  await device.stop();
  device.remove();
  rmSync(profile, { recursive: true, force: true });
});

// The page point over a screen point, in the canvas as it is laid out.
async function pagePoint(x, y) {
  const box = await page.locator("#screen").boundingBox();
  return { x: box.x + x * box.width / 390, y: box.y + y * box.height / 844 };
}
const centre = frame => [frame[0] + frame[2] / 2, frame[1] + frame[3] / 2];

// Light pixels of the canvas inside a frame of screen points.
function lightPixels(frame) {
  return page.evaluate(([x, y, w, h]) => {
    const canvas = document.getElementById("screen");
    const scale = canvas.width / 390;
    const data = canvas.getContext("2d").getImageData(Math.round(x * scale), Math.round(y * scale), Math.round(w * scale), Math.round(h * scale)).data;
    let light = 0;
    for (let i = 0; i < data.length; i += 4) if (data[i] + data[i + 1] + data[i + 2] > 600) ++light;
    return light;
  }, frame);
}

test("the page shows the screen live with the time pill", async () => {
  const state = await device.state();
  assert.equal(state.pill.identifier, "com.hollowmere.Tavrin.TimePill");
  assert.ok(await lightPixels(state.pill.frame) > 50, "the pill's text is drawn on the page");
  assert.match(await page.locator("#description").textContent(), /iOS 14\.0 · 390×844 pt @3x/);
});

test("a long press on the pill opens the selection mode and a tap chooses a pill", async () => {
  const state = await device.state();
  const point = await pagePoint(...centre(state.pill.frame));
  await page.mouse.move(point.x, point.y);
  await page.mouse.down();
  await page.waitForTimeout(900);
  await page.mouse.up();
  await until("the selection mode", async () => (await device.state()).container.editing);
  // The candidates fade in.
  const editing = await until("the candidates", async () => { const s = await device.state(); return s.container.candidates.length && s; });
  // Once they have settled.
  await new Promise(resolve => setTimeout(resolve, 800));
  const candidates = await until("the settled candidates", async () => { const c = (await device.state()).container.candidates; return c && c.length && c; });
  const choice = candidates.find(c => c.identifier !== editing.container.primary) || candidates[0];
  const target = await pagePoint(...centre(choice.frame));
  await page.mouse.click(target.x, target.y);
  const chosen = await until("the choice", async () => { const s = await device.state(); return !s.container.editing && s; });
  assert.equal(chosen.container.primary, choice.identifier);
});

test("the hardware buttons send their commands and the page shows the answer", async () => {
  await page.click("#hw-volume-up");
  await until("the answer to the volume button", async () => /press volume-up/.test(await page.locator("#message").textContent()));
  await until("the volume pill", async () => (await device.state()).container.active === "com.hollowmere.Tavrin.VolumePill");
  await page.click("#side");
  await until("the lock", async () => { const s = (await device.state()).springboard; return s.locked && !s.screenOn; });
  // The side button wakes the screen to the lock screen; the home gesture unlocks.
  await page.click("#side");
  await until("the wake", async () => { const s = (await device.state()).springboard; return s.locked && s.screenOn; });
  await page.click("button[data-command=home]");
  await until("the unlock", async () => !(await device.state()).springboard.locked);
});

// A scenario line through the page's command line, waiting for its answer.
async function pageCommand(line) {
  await page.fill("#cmdline", line);
  await page.click("form[data-build=cmdline] button");
  await until(line, async () => (await page.locator("#message").textContent()).includes("✓ " + line));
}

test("the mouse wheel scrolls the settings pane under the pointer", async () => {
  await pageCommand("open com.apple.Preferences");
  await pageCommand("pane open");
  assert.equal((await device.state()).pane.scroll.offset, 0);
  const point = await pagePoint(200, 500);
  await page.mouse.move(point.x, point.y);
  await page.mouse.wheel(0, 300);
  const scrolled = await until("the pane to scroll", async () => { const s = await device.state(); return s.pane.scroll.offset > 100 && s; });
  assert.ok(scrolled.pane.scroll.offset <= 300, "a wheel turn is a slow drag, without a flick");
  await pageCommand("home");
});

test("the status-bar panel overrides the stock items and clears them", async () => {
  const form = page.locator("form[data-build=statusbarOverride]");
  await page.locator("summary", { hasText: "Status bar" }).click();
  await form.locator("input[name=time]").fill("9:41");
  await form.locator("input[name=battery]").fill("42");
  await form.locator("input[name=charging]").check();
  await form.locator("input[name=cellular]").fill("2");
  await form.locator("input[name=wifi]").fill("1");
  await form.locator("input[name=carrier]").fill("Tavrin Mobile");
  await form.locator("button").click();
  const overridden = await until("the override", async () => { const s = await device.state(); return s.statusBar.items[3].value === 42 && s; });
  assert.deepEqual(overridden.statusBar.items.map(item => [item.text, item.value]),
    [["9:41", null], ["Tavrin Mobile", 2], [null, 1], [null, 42]]);
  await page.locator("form[data-build=statusbarClear] button").click();
  await until("the device's own values", async () => (await device.state()).statusBar.items[3].value === 100);
});

test("the settings panel writes the product's keys and offers only pills a person can choose", async () => {
  await page.locator("summary", { hasText: /^Settings$/ }).click();
  const dimming = page.locator("#settingKeys input[name=dimming]");
  // Not stored yet: the switch shows the product's default.
  assert.equal((await device.state()).settings.dimming, undefined);
  assert.equal(await dimming.isChecked(), true);
  await dimming.uncheck();
  await until("the key in the settings file", async () => (await device.state()).settings.dimming === false);
  assert.match(await page.locator("#settingResult").textContent(), /✓ setting dimming false/);
  await dimming.check();
  await until("the key back on", async () => (await device.state()).settings.dimming === true);

  const state = await device.state();
  const offered = await page.locator("form[data-build=primary] select option").evaluateAll(options => options.map(option => option.value));
  assert.deepEqual(offered, state.selectableModules);
  const unselectable = state.modules.filter(id => !offered.includes(id));
  // The accessory battery pill, once the list's first, only shows an accessory's announcement.
  for (const id of ["com.hollowmere.Tavrin.DevicePill", "com.hollowmere.Tavrin.BatteryPill"])
    assert.ok(unselectable.includes(id), id + " is loaded and not offered: " + unselectable);
  assert.ok(offered.includes("com.hollowmere.Tavrin.TimePill"));
  assert.equal(await page.locator("form[data-build=primary] select").inputValue(), state.container.primary);
});

test("a setting changed in the Settings app shows after the respring row", async () => {
  const before = await device.state();
  const pid = await device.springBoardPID();
  const command = async line => {
    await page.fill("#cmdline", line);
    await page.click("form[data-build=cmdline] button");
    await until(line, async () => (await page.locator("#message").textContent()).includes("✓ " + line));
  };
  await command("open com.apple.Preferences");
  // A click on the app's row of the product reaches the Settings app's process.
  const row = await pagePoint(100, 148);
  await page.mouse.click(row.x, row.y);
  await until("the pane", async () => (await device.state()).pane);
  await command("pane slider pillScale 1.5");
  await command('pane tap "Respring"');
  await until("SpringBoard restarted", async () => (await device.springBoardPID()) !== pid);
  const after = await until("the larger pill", async () => { const s = await device.state(); return s.pill && s.pill.frame[2] > before.pill.frame[2] * 1.3 && s; });
  assert.equal(after.settings.pillScale, 1.5);
});

test("a recorded session replays with script to the same state", async () => {
  // The time pill: its state comes from the clock alone, which the recording carries.
  assert.equal(device.ctl("config", "activePill", '"com.hollowmere.Tavrin.TimePill"').status, 0);
  assert.equal(device.ctl("respring").status, 0);
  await page.click("#record");
  await until("the recording", async () => /Stop recording/.test(await page.locator("#record").textContent()));
  const state = await device.state();
  const point = await pagePoint(...centre(state.pill.frame));
  await page.mouse.click(point.x, point.y);
  await page.click("button[data-command=home]");
  await until("the home command", async () => /✓ home/.test(await page.locator("#message").textContent()));
  await page.click("#record");
  await until("the saved recording", async () => /recording saved as/.test(await page.locator("#message").textContent()));
  const file = (await page.locator("#message").textContent()).match(/recording saved as (\S+)/)[1];
  assert.ok(file.startsWith(device.root), file);
  const replay = spawnSync(sim, ["script", file], { encoding: "utf8", timeout: 60000 });
  assert.equal(replay.status, 0, replay.stderr + replay.stdout);
});

test("the page reconnects by itself when SpringBoard crashes", async () => {
  const before = await page.evaluate(() => window.tavrinFrames());
  const pid = await device.springBoardPID();
  process.kill(pid, "SIGKILL");
  await until("SpringBoard to come back", async () => (await device.springBoardPID()) !== pid);
  await page.waitForFunction(n => window.tavrinFrames() > n, before, { timeout: 30000 });
  assert.match(await page.locator("#status").textContent(), /live/);
});
