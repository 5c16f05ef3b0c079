// The interactive device's processes and its command line: restarts, the
// claim on the root, ctl and its errors, and malformed requests.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { request } from "node:http";
import { join } from "node:path";
import { readFileSync, writeFileSync, mkdirSync, mkdtempSync, rmSync, statSync, symlinkSync, existsSync } from "node:fs";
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

// The first update a stream of the screen pushes, its length word included;
// the stream is then dropped.
function firstStreamed(device, path, headers) {
  return new Promise((resolve, reject) => {
    const sent = request({ host: "127.0.0.1", port: device.port, path, headers }, response => {
      if (response.statusCode !== 200) return reject(new Error("HTTP " + response.statusCode));
      let bytes = Buffer.alloc(0);
      response.on("data", chunk => {
        bytes = Buffer.concat([bytes, chunk]);
        // Past the empty messages that keep a quiet stream alive.
        while (bytes.length >= 4 && bytes.readUInt32LE(0) === 0) bytes = bytes.subarray(4);
        if (bytes.length >= 4 && bytes.length >= 4 + bytes.readUInt32LE(0)) {
          sent.destroy();
          resolve(bytes);
        }
      });
    });
    sent.on("error", error => { if (!sent.destroyed) reject(error); });
    sent.end();
  });
}

// A request exactly as given: fetch would add or refuse some of these headers.
function raw(device, method, path, headers, body = "") {
  return new Promise((resolve, reject) => {
    const sent = request({ host: "127.0.0.1", port: device.port, method, path, headers: { "Content-Length": Buffer.byteLength(body), ...headers } }, response => {
      let text = "";
      response.on("data", chunk => { text += chunk; });
      response.on("end", () => resolve({ status: response.statusCode, headers: response.headers, text }));
    });
    sent.on("error", reject);
    sent.end(body);
  });
}

test("the channel answers the device's owner only, and its commands name only files inside the root", async () => {
  assert.equal(statSync(device.root).mode & 0o777, 0o700);
  assert.equal(statSync(join(device.root, ".tavrin-running.json")).mode & 0o777, 0o600);
  assert.equal(statSync(join(device.root, ".tavrin-lock")).mode & 0o777, 0o600);
  assert.match(device.output, new RegExp("Open +http://127\\.0\\.0\\.1:" + device.port + "/\\?token=" + device.token));

  const host = "127.0.0.1:" + device.port;
  const json = { Host: host, "Content-Type": "application/json" };
  const bearer = { ...json, Authorization: "Bearer " + device.token };
  const lock = JSON.stringify({ lines: "lock" });
  const outside = mkdtempSync(join(tmpdir(), "tavrin-outside-"));
  writeFileSync(join(outside, "settings.plist"), "<plist><dict/></plist>");
  symlinkSync(join(outside, "settings.plist"), join(device.root, "link.plist"));
  spawnSync("mkfifo", [join(device.root, "pipe.plist")]);
  const command = lines => JSON.stringify({ lines });
  const cases = [
    ["no token", { ...json }, lock, 401, /answers its owner only/],
    ["wrong token", { ...json, Authorization: "Bearer " + "0".repeat(64) }, lock, 401, /answers its owner only/],
    ["wrong cookie", { ...json, Cookie: "tavrin_token=" + "0".repeat(64) }, lock, 401, /answers its owner only/],
    ["foreign Host", { ...bearer, Host: "evil.example:" + device.port }, lock, 403, /must be addressed to/],
    ["foreign Origin", { ...bearer, Origin: "http://evil.example" }, lock, 403, /other sites/],
    ["null Origin", { ...bearer, Origin: "null" }, lock, 403, /other sites/],
    ["a form", { ...bearer, "Content-Type": "text/plain" }, lock, 415, /must be JSON/],
    ["a path outside the root", bearer, command("settings-file " + join(outside, "settings.plist")), 400, /outside the device root/],
    ["a link out of the root", bearer, command("settings-file link.plist"), 400, /outside the device root/],
    ["a snapshot outside the root", bearer, command("snapshot " + join(outside, "shot.png")), 400, /outside the device root/],
    ["/dev/zero", bearer, command("store-file /dev/zero"), 400, /outside the device root/],
    ["a FIFO inside the root", bearer, command("settings-file pipe.plist"), 400, /not a regular file/],
  ];
  for (const [what, headers, body, status, message] of cases) {
    const answer = await raw(device, "POST", "/api/command", headers, body);
    assert.equal(answer.status, status, what);
    assert.match(JSON.parse(answer.text).error, message, what);
  }
  assert.equal((await raw(device, "GET", "/api/state", { Host: host })).status, 401);
  assert.equal((await device.state()).springboard.locked, false);

  // The pushed screen and what the page says it has shown: the same rule.
  const frames = "/api/frames?have=0&epoch=0", shown = JSON.stringify({ have: 1, epoch: 1 });
  for (const [what, method, path, headers, status] of [
    ["no token", "GET", frames, { Host: host }, 401],
    ["wrong cookie", "GET", frames, { Host: host, Cookie: "tavrin_token=" + "0".repeat(64) }, 401],
    ["foreign Host", "GET", frames, { ...bearer, Host: "evil.example:" + device.port }, 403],
    ["no token", "POST", "/api/shown", { ...json }, 401],
    ["foreign Origin", "POST", "/api/shown", { ...bearer, Origin: "http://evil.example" }, 403],
  ]) {
    const body = method === "POST" ? shown : "";
    assert.equal((await raw(device, method, path, headers, body)).status, status, what + " " + method + " " + path);
  }
  for (const headers of [{ Host: host, Authorization: "Bearer " + device.token }, { Host: host, Cookie: "tavrin_token=" + device.token }]) {
    const update = await firstStreamed(device, frames, headers);
    assert.equal(update.subarray(4, 8).toString(), "TVF4");
  }
  assert.ok(!existsSync(join(outside, "shot.png")));

  // ctl reads what it sends itself: an endless file is its own error, and a
  // line break cannot smuggle in a second command.
  const zero = device.ctl("settings-file", "/dev/zero");
  assert.equal(zero.status, 2);
  assert.match(zero.stderr, /not a regular file/);
  const smuggled = device.ctl("post", "TavrinX\nlock");
  assert.equal(smuggled.status, 2);
  assert.match(smuggled.stderr, /line break/);
  assert.equal((await device.state()).springboard.locked, false);

  // The page loads without the token and asks for nothing; its address with
  // the token leaves it in a cookie that scripts and other sites never see.
  const page = await raw(device, "GET", "/", { Host: host });
  assert.equal(page.status, 200);
  const given = await raw(device, "GET", "/?token=" + device.token, { Host: host });
  assert.equal(given.status, 303);
  assert.equal(given.headers.location, "/");
  const cookie = given.headers["set-cookie"][0];
  assert.match(cookie, /^tavrin_token=[0-9a-f]{64};.*HttpOnly/);
  assert.match(cookie, /SameSite=Strict/);
  assert.equal((await raw(device, "GET", "/api/state", { Host: host, Cookie: "other=1; " + cookie.split(";")[0] })).status, 200);
  assert.equal((await raw(device, "GET", "/?token=wrong", { Host: host })).headers["set-cookie"], undefined);
  rmSync(join(device.root, "link.plist"));
  rmSync(join(device.root, "pipe.plist"));
  rmSync(outside, { recursive: true });
});

test("ctl reads and writes the caller's files itself, where the device could not", async () => {
  // The files lie in a folder of ctl's working directory, named relatively:
  // the device, which runs elsewhere and may only name files inside its
  // root, could neither find nor create them. (As root, a folder the device
  // cannot write cannot be made: its user could write anywhere.)
  const mine = mkdtempSync(join(tmpdir(), "tavrin-caller-"));
  writeFileSync(join(mine, "Trips.ics"), "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nX-WR-CALNAME:Trips\r\nEND:VCALENDAR\r\n");
  const stored = device.ctlIn(mine, "store-file", "Trips.ics");
  assert.equal(stored.status, 0, stored.stderr);
  assert.ok(JSON.parse(stored.stdout).store.calendars.some(calendar => calendar.title === "Trips"));
  assert.equal(device.ctlIn(mine, "snapshot", "shot.png").status, 0);
  assert.equal(readFileSync(join(mine, "shot.png")).subarray(1, 4).toString(), "PNG");
  assert.equal((await device.post("/api/command", { lines: "snapshot " + join(mine, "page.png") })).status, 400);
  assert.equal((await device.post("/api/command", { lines: "store-file " + join(mine, "Trips.ics") })).status, 400);
  assert.equal(device.ctlIn(mine, "record", "start").status, 0);
  assert.equal(device.ctlIn(mine, "record", "stop", "session.scenario").status, 0);
  assert.match(readFileSync(join(mine, "session.scenario"), "utf8"), /^# Recorded/);
  rmSync(join(device.root, "var/mobile/Library/Calendars/Trips.ics"));
  rmSync(mine, { recursive: true });
});

test("the state lists only the store's regular calendar files, whatever else the folder holds", async () => {
  const folder = join(device.root, "var/mobile/Library/Calendars");
  spawnSync("mkfifo", [join(folder, "pipe.ics")]);
  symlinkSync("/dev/zero", join(folder, "zero.ics"));
  mkdirSync(join(folder, "folder.ics"));
  assert.deepEqual((await device.state()).store.calendars.map(c => c.title), ["Home", "Work"]);
  for (const name of ["pipe.ics", "zero.ics", "folder.ics"]) rmSync(join(folder, name), { recursive: true });
});

test("two devices at once: each has its own port, and each ctl --root reaches its own", async () => {
  const other = await new Device().start();
  try {
    assert.notEqual(other.port, device.port);
    assert.notEqual(other.token, device.token);
    const taken = spawnSync(sim, ["run", "--root", join(other.root, "third"), "--port", String(device.port)], { encoding: "utf8", timeout: 20000 });
    assert.equal(taken.status, 1);
    assert.match(taken.stderr, /the port is in use/);
    assert.equal(other.ctl("lock").status, 0);
    for (let i = 0; i < 10; ++i) {
      assert.equal(JSON.parse(device.ctl("dump").stdout).springboard.locked, false);
      assert.equal(JSON.parse(other.ctl("dump").stdout).springboard.locked, true);
      assert.equal((await device.get("/api/device")).body.root, device.root);
    }
    // Each device's token is its own.
    assert.equal((await device.get("/api/state", other.headers)).status, 401);
  } finally {
    await other.stop();
    other.remove();
  }
});

test("a long advance keeps the page answered, and SIGTERM ends the device within seconds", async () => {
  const other = await new Device().start();
  try {
    // The lock runs first, in the same request: a state that shows it was
    // answered while that request's advance was under way.
    let answered = false;
    const advance = other.post("/api/command", { lines: "lock\nadvance 600" }).catch(() => null).finally(() => { answered = true; });
    await until("the state to show the lock", async () => (await other.state()).springboard.locked === true);
    assert.equal(answered, false);
    other.process.kill("SIGTERM");
    await until("the device to end", () => other.process.exitCode !== null, 15);
    const result = await advance;
    assert.ok(!result || result.status !== 200);
  } finally {
    await other.stop();
    other.remove();
  }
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
    ["/api/shown", { have: "1", epoch: 1 }, 400, /whole numbers/],
  ];
  for (const [path, body, status, message] of cases) {
    const answer = await device.post(path, body);
    assert.equal(answer.status, status, path + " " + JSON.stringify(body));
    assert.equal(answer.body.ok, false);
    assert.match(answer.body.error, message);
  }
  // A form of another site cannot drive the device: no JSON, or another origin.
  const form = await fetch(device.url + "/api/command", { method: "POST", headers: { ...device.headers, "Content-Type": "text/plain" }, body: '{"lines":"lock"}' });
  assert.equal(form.status, 415);
  assert.equal((await device.post("/api/command", { lines: "lock" }, { Origin: "http://evil.example" })).status, 403);
  assert.equal((await device.get("/api/frame?have=x")).status, 400);
  assert.equal((await device.get("/api/frames?epoch=-1")).status, 400);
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
  // What writers cut short left behind goes at the next start; the files stay.
  const preferences = join(device.root, "var/jb/vmo/Library/Preferences");
  const leftovers = ["com.hollowmere.tavrin.config.plist.writing", ".com.hollowmere.tavrin.config.plist.Ab3xYz"];
  for (const name of leftovers) writeFileSync(join(preferences, name), "half");
  device = await new Device(device.root).start();
  for (const name of leftovers) assert.ok(!existsSync(join(preferences, name)), name);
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
