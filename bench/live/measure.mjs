// Measures the interactive device from outside and prints each figure beside
// its goal: boot to the first frame, touch to changed pixels (median and 95th
// percentile over a number of taps), idle CPU of the supervisor and of
// SpringBoard with the time pill showing, and SpringBoard's resident memory.
//
//   node bench/live/measure.mjs [--idle-seconds 60] [--taps 30]
import { readFileSync } from "node:fs";
import { Device, sleep, until } from "../../tests/web/device.mjs";

const option = (name, fallback) => { const at = process.argv.indexOf(name); return at > 0 ? Number(process.argv[at + 1]) : fallback; };
const idleSeconds = option("--idle-seconds", 60), taps = option("--taps", 30);
const ticks = 100;   // clock ticks a second, as /proc counts them
const cpuSeconds = pid => { const fields = readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1].split(" "); return (Number(fields[11]) + Number(fields[12])) / ticks; };
const residentMB = pid => Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, "utf8"))[1]) / 1024;
const percentile = (values, p) => { const sorted = [...values].sort((a, b) => a - b); return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))]; };
const row = (what, value, goal) => console.log(what.padEnd(44) + value.padStart(12) + "   goal " + goal);

const started = Date.now();
const device = await new Device().start();
let firstFrameAt;
{
  const response = await fetch(device.url + "/api/frame?have=0");
  await response.arrayBuffer();
  firstFrameAt = Date.now();
}
const info = (await device.get("/api/device")).body;

// Frame updates as a page sees them.
let have = 0, epoch = 0;
async function nextUpdate() {
  for (;;) {
    const response = await fetch(`${device.url}/api/frame?have=${have}&epoch=${epoch}`);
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

const latencies = [];
for (let i = 0; i < taps; ++i) {
  // Open the selection mode (not timed), wait until the screen is still, then time the tap that closes it.
  device.ctl("longpress", "pill");
  const state = await until("the selection mode", async () => { const s = await device.state(); return s.container.editing && s.container.candidates.length && s; });
  await sleep(400);
  while (await Promise.race([nextUpdate().then(() => true), sleep(300).then(() => false)])) { }
  const candidate = state.container.candidates.find(c => c.identifier === state.container.primary) || state.container.candidates[0];
  const [x, y] = [candidate.frame[0] + candidate.frame[2] / 2, candidate.frame[1] + candidate.frame[3] / 2];
  const changed = nextUpdate();
  const start = performance.now();
  await device.post("/api/touch", { phase: "down", x, y });
  await device.post("/api/touch", { phase: "up", x, y });
  await changed;
  latencies.push(performance.now() - start);
  await until("the selection mode to close", async () => !(await device.state()).container.editing);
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
row(`touch to changed pixels, median of ${taps}`, percentile(latencies, 0.5).toFixed(1) + " ms", "≤ 50 ms");
row(`touch to changed pixels, 95th percentile`, percentile(latencies, 0.95).toFixed(1) + " ms", "≤ 100 ms");
row(`idle CPU, supervisor, over ${idleSeconds} s`, ((after[0] - before[0]) / idleSeconds * 100).toFixed(2) + " %", "< 1 %");
row(`idle CPU, SpringBoard, over ${idleSeconds} s`, ((after[1] - before[1]) / idleSeconds * 100).toFixed(2) + " %", "< 1 %");
row("SpringBoard resident memory, every module", memory.toFixed(1) + " MB", "≤ 60 MB");
await device.stop();
device.remove();
