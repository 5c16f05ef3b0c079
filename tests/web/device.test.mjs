// The interactive device's processes and its command line: restarts, the
// claim on the root, ctl and its errors, and malformed requests.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { join } from "node:path";
import { readFileSync, writeFileSync, mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { Device, sim, until } from "./device.mjs";

let device;
before(async () => { device = await new Device().start(); });
after(async () => { await device.stop(); device.remove(); });

test("ctl runs scenario commands on the live device and prints its state", () => {
  const result = device.ctl("setting", "pillPosition", "1");
  assert.equal(result.status, 0, result.stderr);
  const state = JSON.parse(result.stdout);
  assert.equal(state.container.active, "com.hollowmere.Tavrin.TimePill");
  const dump = JSON.parse(device.ctl("dump").stdout);
  assert.ok(Array.isArray(dump.pill.texts));
  assert.equal(device.ctl("expect", "container.primary", "==", '"com.hollowmere.Tavrin.TimePill"').status, 0);
  const failed = device.ctl("expect", "container.primary", "==", '"nothing"');
  assert.equal(failed.status, 1);
  assert.match(failed.stderr, /expectation failed/);
});

// The device runs on the real clock. What reads the clock (the time of day
// in the pill and the status bar) is blanked, and an animation or a delayed
// label an earlier command started is given time to finish first: nothing
// the device starts takes a second.
const clockText = /^\d{1,2}:\d{2}( ?[AP]M)?$/;
const blankClock = value => {
  if (Array.isArray(value)) return value.map(blankClock);
  if (value && typeof value === "object")
    return Object.fromEntries(Object.entries(value).map(([key, item]) => [key, blankClock(item)]));
  return typeof value === "string" && clockText.test(value) ? "(clock)" : value;
};
const timeless = text => { const state = blankClock(JSON.parse(text)); delete state.now; delete state.time; return state; };
const settledState = () => {
  assert.equal(device.ctl("advance", "1").status, 0);
  return timeless(device.ctl("dump").stdout);
};

test("ctl refuses malformed commands with the scenario language's message and changes nothing", () => {
  const before = settledState();
  for (const [words, message] of [
    [["tap", "x", "1"], /X must be a number/],
    [["frobnicate"], /unknown command 'frobnicate'/],
    [["boot"], /already running/],
    [["setting", "enabled"], /usage: setting KEY VALUE/],
  ]) {
    const result = device.ctl(...words);
    assert.equal(result.status, 2, words.join(" "));
    assert.match(result.stderr, message);
  }
  assert.deepEqual(timeless(device.ctl("dump").stdout), before);
  const nowhere = spawnSync(sim, ["ctl", "--root", join(tmpdir(), "no-such-tavrin-root"), "dump"], { encoding: "utf8" });
  assert.equal(nowhere.status, 4);
  assert.match(nowhere.stderr, /no device is running/);
});

test("ctl snapshot saves a PNG of the screen", () => {
  const file = join(device.root, "shot.png");
  assert.equal(device.ctl("snapshot", file).status, 0);
  assert.deepEqual([...readFileSync(file).subarray(1, 4)].map(c => String.fromCharCode(c)).join(""), "PNG");
});

test("a second device on the same root is refused, and a folder that is not a device root is not taken", () => {
  const second = spawnSync(sim, ["run", "--root", device.root], { encoding: "utf8", timeout: 20000 });
  assert.equal(second.status, 1);
  assert.match(second.stderr, /another device is running on .*process \d+/);
  const folder = mkdtempSync(join(tmpdir(), "tavrin-not-a-root-"));
  writeFileSync(join(folder, "keep.txt"), "mine");
  const taken = spawnSync(sim, ["run", "--root", folder, "--reset"], { encoding: "utf8", timeout: 20000 });
  assert.equal(taken.status, 1);
  assert.match(taken.stderr, /not a device root/);
  assert.equal(readFileSync(join(folder, "keep.txt"), "utf8"), "mine");
  rmSync(folder, { recursive: true });
});

test("bad options are refused before anything starts", () => {
  for (const [args, message] of [
    [["--os", "fourteen"], /os must be a version/],
    [["--device", "nokia"], /unknown device 'nokia' \(known: iphone-12/],
    [["--timezone", "Mars/Olympus"], /unknown time zone/],
    [["--port", "99999"], /--port needs a port number/],
  ]) {
    const result = spawnSync(sim, ["run", "--root", join(device.root, "unused"), ...args], { encoding: "utf8", timeout: 20000 });
    assert.equal(result.status, 2, args.join(" "));
    assert.match(result.stderr, message);
  }
});

test("malformed requests get clear errors", async () => {
  const cases = [
    ["/api/touch", { phase: "press", x: 1, y: 1 }, 400, /phase must be down, move or up/],
    ["/api/touch", { phase: "down", x: 1e9, y: 1 }, 400, /within the screen/],
    ["/api/touch", { phase: "down", x: "1", y: 1 }, 400, /within the screen/],
    ["/api/touch", "{not json", 400, /JSON object/],
    ["/api/command", { line: "tap 1 1" }, 400, /"lines" must be/],
    ["/api/command", { lines: "tap 1 1\nfly away" }, 400, /line 2: unknown command 'fly'/],
    ["/api/record", { action: "pause" }, 400, /start or stop/],
    ["/api/record", { action: "stop" }, 409, /nothing is being recorded/],
  ];
  for (const [path, body, status, message] of cases) {
    const answer = await device.post(path, body);
    assert.equal(answer.status, status, path + " " + JSON.stringify(body));
    assert.equal(answer.body.ok, false);
    assert.match(answer.body.error, message);
  }
  // A form of another site cannot drive the device: no JSON, or another origin.
  const form = await fetch(device.url + "/api/command", { method: "POST", headers: { "Content-Type": "text/plain" }, body: '{"lines":"lock"}' });
  assert.equal(form.status, 415);
  assert.equal((await device.post("/api/command", { lines: "lock" }, { Origin: "http://evil.example" })).status, 403);
  assert.equal((await device.get("/api/frame?have=x")).status, 400);
  assert.equal((await device.get("/api/nothing")).status, 404);
  assert.equal((await device.state()).springboard.locked, false);
});

test("a page's numbered touches are taken in their order, whatever order they arrive in", async () => {
  assert.equal((await device.post("/api/record", { action: "start" })).status, 200);
  // The up leaves first (a round trip of the state lets it arrive); the
  // device holds it until the down has been taken.
  const up = device.post("/api/touch", { phase: "up", x: 200, y: 600, page: "ordered", turn: 2 });
  await device.state();
  const down = await device.post("/api/touch", { phase: "down", x: 200, y: 600, page: "ordered", turn: 1 });
  assert.equal(down.status, 200);
  assert.equal((await up).status, 200);
  const stopped = await device.post("/api/record", { action: "stop" });
  const lines = stopped.body.scenario.split("\n").filter(line => line.startsWith("touch"));
  assert.deepEqual(lines, ["touch down 200 600", "touch up 200 600"]);
});

test("SpringBoard is restarted when it crashes and when the restart program asks", async () => {
  const first = await device.springBoardPID();
  process.kill(first, "SIGSEGV");
  await until("SpringBoard to come back after a crash", async () => {
    const messages = (await device.log()).map(entry => entry.message || "");
    const pid = await device.springBoardPID();
    return Number.isInteger(pid) && pid !== first && messages.some(message => /SpringBoard crashed \(Segmentation fault\); restarting/.test(message));
  });
  assert.equal(device.ctl("dump").status, 0);

  const second = await device.springBoardPID();
  const restart = spawnSync(join(device.root, "var/bin/sbreload"));
  assert.equal(restart.status, 0);
  await until("SpringBoard to restart on request", async () => (await device.springBoardPID()) !== second);
  assert.ok((await device.log()).some(entry => /restart requested/.test(entry.message || "")));
  // Settings survive the restarts, as on a phone.
  assert.equal(JSON.parse(device.ctl("dump").stdout).container.active, "com.hollowmere.Tavrin.TimePill");
});

test("settings survive a restart of the whole device on the same root", async () => {
  assert.equal(device.ctl("config", "activePill", '"com.hollowmere.Tavrin.TimePill"').status, 0);
  await device.stop();
  device = await new Device(device.root).start();
  assert.match(device.output, /Device root: +.*tavrin-live-/);
  assert.doesNotMatch(device.output, /\(new\)/);
  const state = await device.state();
  assert.equal(state.config.activePill, "com.hollowmere.Tavrin.TimePill");
  // Words with spaces come quoted from the shell's point of view: the value of key=value is quoted again.
  assert.equal(device.ctl("setting", "dateFormat", "\"EEE d\"").status, 0);
  assert.equal(JSON.parse(device.ctl("dump").stdout).container.active, "com.hollowmere.Tavrin.TimePill");
});

test("a new device holds sample data, and its pairings last across restarts", async () => {
  let state = await device.state();
  assert.deepEqual(state.store.calendars.map(c => c.title), ["Home", "Work"]);
  assert.ok(state.store.reminders.length >= 3, "reminders due today and this week");
  assert.deepEqual(state.bluetooth.map(d => d.name), ["AirPods Pro", "Magic Keyboard"]);
  assert.equal(device.ctl("bluetooth", "pair", "11:22:33:44:55:66", "name=Beats").status, 0);
  assert.equal(device.ctl("bluetooth", "unpair", "F0:99:B6:42:7A:02").status, 0);
  assert.equal(device.ctl("respring").status, 0);
  state = await until("SpringBoard back with its pairings", async () => { const s = await device.state(); return s.bluetooth.length === 2 && s; });
  assert.deepEqual(state.bluetooth.map(d => d.address), ["A4:83:E7:10:2C:01", "11:22:33:44:55:66"]);
});
