// Measures the interactive device from outside and prints each figure beside
// its goal: boot to the first frame, touch to changed pixels (median and 95th
// percentile over a number of taps), idle CPU of the supervisor and of
// SpringBoard with the time pill showing, and SpringBoard's resident memory.
//
// Touch to changed pixels is measured in the page, in headless Chromium: from
// the pointer going down on the screen to the page having drawn the first
// update after it. The same taps are also timed from the lift as the page
// sees it, which leaves out how long the browser takes to deliver the
// synthetic pointer events. Without Chromium and playwright-core (scripts/bootstrap
// installs both) it is measured from a client of the frame endpoint instead,
// which the table says.
//
// With --floor, the same taps are measured once more against a page that takes
// the same stream of updates but draws a blank canvas: what the device and
// the browser cost without the page's own decoding and drawing.
//
//   node bench/live/measure.mjs [--idle-seconds 60] [--taps 30] [--floor]
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { Device, sleep, until } from "../../tests/web/device.mjs";

const option = (name, fallback) => { const at = process.argv.indexOf(name); return at > 0 ? Number(process.argv[at + 1]) : fallback; };
const idleSeconds = option("--idle-seconds", 60), taps = option("--taps", 30);
const ticks = 100;   // clock ticks a second, as /proc counts them
const cpuSeconds = pid => { const fields = readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1].split(" "); return (Number(fields[11]) + Number(fields[12])) / ticks; };
const residentMB = pid => Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, "utf8"))[1]) / 1024;
const show = process.argv.includes("--verbose");
const percentile = (values, p) => { const sorted = [...values].sort((a, b) => a - b); return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))]; };
const row = (what, value, goal) => console.log(what.padEnd(56) + value.padStart(12) + "   goal " + goal);

const started = Date.now();
const device = await new Device().start();
let firstFrameAt;
{
  const response = await fetch(device.url + "/api/frame?have=0", { headers: device.headers });
  await response.arrayBuffer();
  firstFrameAt = Date.now();
}
const info = (await device.get("/api/device")).body;

// Frame updates as a page sees them.
let have = 0, epoch = 0;
async function nextUpdate() {
  for (;;) {
    const response = await fetch(`${device.url}/api/frame?have=${have}&epoch=${epoch}`, { headers: device.headers });
    if (response.status === 204) continue;
    const words = new DataView(await response.arrayBuffer());
    have = words.getUint32(4, true);
    epoch = words.getUint32(8, true);
    return;
  }
}
await nextUpdate();
// Let boot's animations finish, then take what is there.
await sleep(1500);
await nextUpdate();

// Opens the selection mode (not timed) and waits until the screen is still;
// answers the point of the pill whose tap closes it.
async function openSelection(still) {
  device.ctl("longpress", "pill");
  const state = await until("the selection mode", async () => { const s = await device.state(); return s.container.editing && s.container.candidates.length && s; });
  await sleep(400);
  await still();
  const candidate = state.container.candidates.find(c => c.identifier === state.container.primary) || state.container.candidates[0];
  return [candidate.frame[0] + candidate.frame[2] / 2, candidate.frame[1] + candidate.frame[3] / 2];
}
const selectionClosed = () => until("the selection mode to close", async () => !(await device.state()).container.editing);

let latencies = [], fromLift = [], floor;
let updates;
const withFloor = process.argv.includes("--floor");

// Taps the pill in the selection mode on a page, each after the screen is
// still: from the pointer going down to the page's first drawn update, and
// from the lift as the page sees it.
async function measureTaps(page) {
  const latencies = [], fromLift = [];
  // Still: no update for 300 ms, or a running marquee after 3 s.
  const still = async () => { for (let frames = -1, end = Date.now() + 3000; Date.now() < end;) { const now = await page.evaluate(() => window.tavrinFrames()); if (now === frames) return; frames = now; await sleep(300); } };
  for (let i = 0; i < taps; ++i) {
    const [x, y] = await openSelection(still);
    const box = await page.locator("#screen").boundingBox();
    const at = [box.x + x / info.width * box.width, box.y + y / info.height * box.height];
    // Timed from here, outside the page: a headless page's own clock may run
    // ahead of the real one.
    const frames = await page.evaluate(() => window.tavrinFrames());
    await page.mouse.move(at[0], at[1]);
    // Both ends of the lift's figure are read on the page's wall clock.
    const drawn = page.evaluate(frames => new Promise(resolve => {
      let lifted;
      document.getElementById("screen").addEventListener("pointerup", () => { lifted = Date.now(); }, { once: true });
      // Told at once when a frame is drawn: polling would add up to a timer's 4 ms.
      const check = () => { if (window.tavrinFrames() > frames) { window.removeEventListener("tavrin-frame", check); resolve(Date.now() - lifted); } };
      window.addEventListener("tavrin-frame", check);
      check();
    }), frames);
    const start = performance.now();
    await page.mouse.down();
    await page.mouse.up();
    const sinceLift = await drawn;
    latencies.push(performance.now() - start);
    if (Number.isFinite(sinceLift)) fromLift.push(sinceLift);
    if (show) console.log("tap", i, latencies[latencies.length - 1].toFixed(1), "ms");
    await selectionClosed();
  }
  return { latencies, fromLift };
}

// A page that takes the stream of updates as the device's page does, and
// touches as it does, but draws nothing of them: a blank canvas.
function floorPage(info) {
  return `<!doctype html><html><body style="margin:0">
<canvas id="screen" width="${info.width}" height="${info.height}" style="width:${info.width}px;height:${info.height}px;background:#000"></canvas>
<script>
const canvas = document.getElementById("screen"), context = canvas.getContext("2d");
let frames = 0, have = 0, epoch = 0, turn = 0;
window.tavrinFrames = () => frames;
const post = (path, body) => fetch(path, { method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify(body) });
const point = event => { const box = canvas.getBoundingClientRect(); return { x: (event.clientX - box.left) / box.width * ${info.width}, y: (event.clientY - box.top) / box.height * ${info.height} }; };
const touch = (phase, event) => post("/api/touch", { phase, ...point(event), page: "floor", turn: ++turn });
canvas.addEventListener("pointerdown", event => touch("down", event));
canvas.addEventListener("pointerup", event => touch("up", event));
(async () => {
  const reader = (await fetch("/api/frames?have=0&epoch=0", { cache: "no-store" })).body.getReader();
  let pending = new Uint8Array(0);
  for (;;) {
    const { value, done } = await reader.read();
    if (done) return;
    const joined = new Uint8Array(pending.length + value.length);
    joined.set(pending); joined.set(value, pending.length);
    pending = joined;
    let at = 0, drew = false;
    while (pending.length - at >= 4) {
      const view = new DataView(pending.buffer, pending.byteOffset + at);
      const length = view.getUint32(0, true);
      if (pending.length - at - 4 < length) break;
      if (length) { have = view.getUint32(8, true); epoch = view.getUint32(12, true); drew = true; }
      at += 4 + length;
    }
    pending = pending.slice(at);
    if (drew) {
      context.fillStyle = "#000"; context.fillRect(0, 0, canvas.width, canvas.height);
      ++frames;
      window.dispatchEvent(new Event("tavrin-frame"));
      post("/api/shown", { have, epoch });
    }
  }
})();
</script></body></html>`;
}
const chromiumPath = "/usr/bin/chromium", playwright = new URL("../../tests/web/node_modules/playwright-core", import.meta.url).pathname;
let measuredIn;
if (existsSync(chromiumPath) && existsSync(playwright)) {
  measuredIn = "the page";
  const { chromium } = createRequire(new URL("../../tests/web/package.json", import.meta.url))("playwright-core");
  const profile = mkdtempSync(join(tmpdir(), "tavrin-chromium-"));
  const browser = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath, headless: true, viewport: { width: 1300, height: 1100 },
    args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync"],
  });
  const page = browser.pages()[0] || await browser.newPage();
  await page.goto(device.pageURL);
  await page.waitForFunction(() => window.tavrinFrames && window.tavrinFrames() > 0, null, { timeout: 30000 });
  ({ latencies, fromLift } = await measureTaps(page));
  // Where a whole-screen update's time goes in the page (the last taps').
  const large = (await page.evaluate(() => window.tavrinUpdateTimes())).filter(times => times[3] === 1);
  if (large.length) {
    const mean = i => large.reduce((sum, times) => sum + times[i], 0) / large.length;
    updates = { count: large.length, kilobytes: mean(0) / 1024, reading: mean(1), drawing: mean(2) };
  }
  if (withFloor) {
    // The floor: the same taps against a page that takes the same stream of
    // updates but draws a blank canvas for each.
    await page.route(device.url + "/floor", route => route.fulfill({ contentType: "text/html", body: floorPage(info) }));
    await page.goto(device.url + "/floor");
    await page.waitForFunction(() => window.tavrinFrames() > 0, null, { timeout: 30000 });
    floor = await measureTaps(page);
  }
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
} else {
  measuredIn = "a frame client";
  const still = async () => { while (await Promise.race([nextUpdate().then(() => true), sleep(300).then(() => false)])) { } };
  for (let i = 0; i < taps; ++i) {
    const [x, y] = await openSelection(still);
    const changed = nextUpdate();
    const start = performance.now();
    await device.post("/api/touch", { phase: "down", x, y });
    await device.post("/api/touch", { phase: "up", x, y });
    await changed;
    latencies.push(performance.now() - start);
    await selectionClosed();
  }
}

// Idle: nothing asked, the time pill showing.
await sleep(1000);
const supervisorPID = device.process.pid, springBoardPID = await device.springBoardPID();
const before = [cpuSeconds(supervisorPID), cpuSeconds(springBoardPID)];
await sleep(idleSeconds * 1000);
const after = [cpuSeconds(supervisorPID), cpuSeconds(springBoardPID)];
const memory = residentMB(springBoardPID);

console.log(`interactive device, ${info.width}x${info.height} @${info.scale}x; load average ${readFileSync("/proc/loadavg", "utf8").split(" ").slice(0, 3).join(" ")}`);
row("boot: SpringBoard start to first frame", (info.bootSeconds * 1000).toFixed(0) + " ms", "≤ 1000 ms");
row("boot: run command to first frame on a page", (firstFrameAt - started) + " ms", "(reported)");
row(`touch to changed pixels in ${measuredIn}, median of ${taps}`, percentile(latencies, 0.5).toFixed(1) + " ms", "≤ 50 ms");
row(`touch to changed pixels in ${measuredIn}, 95th percentile`, percentile(latencies, 0.95).toFixed(1) + " ms", "≤ 100 ms");
if (fromLift.length) {
  row("the same, from the lift as the page sees it, median", percentile(fromLift, 0.5).toFixed(1) + " ms", "(reported)");
  row("the same, from the lift as the page sees it, 95th pct.", percentile(fromLift, 0.95).toFixed(1) + " ms", "(reported)");
}
if (floor) {
  row("floor: the same taps, a page drawing a blank canvas, median", percentile(floor.latencies, 0.5).toFixed(1) + " ms", "(reported)");
  row("floor: the same taps, 95th percentile", percentile(floor.latencies, 0.95).toFixed(1) + " ms", "(reported)");
  row("floor: from the lift as the page sees it, median", percentile(floor.fromLift, 0.5).toFixed(1) + " ms", "(reported)");
}
if (updates) {
  row(`whole-screen update in the page: size, mean of ${updates.count}`, updates.kilobytes.toFixed(0) + " KB", "(reported)");
  row("  read from its first bytes", updates.reading.toFixed(1) + " ms", "(reported)");
  row("  decoded and drawn on the canvas", updates.drawing.toFixed(1) + " ms", "(reported)");
}
row(`idle CPU, supervisor, over ${idleSeconds} s`, ((after[0] - before[0]) / idleSeconds * 100).toFixed(2) + " %", "< 1 %");
row(`idle CPU, SpringBoard, over ${idleSeconds} s`, ((after[1] - before[1]) / idleSeconds * 100).toFixed(2) + " %", "< 1 %");
row("SpringBoard resident memory, every module", memory.toFixed(1) + " MB", "≤ 60 MB");
await device.stop();
device.remove();
