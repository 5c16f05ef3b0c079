// Starts and drives an interactive device for the tests: a fresh root, the
// device's own port and token from the root's note, and helpers for its
// endpoints that carry the token.
import { spawn, spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, existsSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

export const sim = process.env.TAVRIN_SIM || "build/bin/tavrin-sim";

export const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

export async function until(what, check, seconds = 20) {
  const end = Date.now() + seconds * 1000;
  let last;
  while (Date.now() < end) {
    try { last = await check(); if (last) return last; } catch (error) { last = error; }
    await sleep(100);
  }
  throw new Error("timed out waiting for " + what + (last ? ": " + last : ""));
}

export class Device {
  constructor(root) {
    this.root = root || mkdtempSync(join(tmpdir(), "tavrin-live-"));
    this.output = "";
  }
  async start(args = []) {
    this.process = spawn(sim, ["run", "--root", this.root, "--timezone", "UTC", ...args], { stdio: ["ignore", "pipe", "pipe"] });
    this.process.stdout.on("data", data => { this.output += data; });
    this.process.stderr.on("data", data => { this.output += data; });
    this.exited = new Promise(resolve => this.process.on("exit", code => resolve(code)));
    const note = join(this.root, ".tavrin-running.json");
    await until("the device to start (" + this.output + ")", () => existsSync(note) && /Open/.test(this.output), 60);
    ({ port: this.port, token: this.token } = JSON.parse(readFileSync(note, "utf8")));
    this.url = "http://127.0.0.1:" + this.port;
    // The address `run` prints: the page keeps the token in a cookie.
    this.pageURL = this.url + "/?token=" + this.token;
    this.headers = { Authorization: "Bearer " + this.token };
    return this;
  }
  async get(path, headers = {}) {
    const response = await fetch(this.url + path, { headers: { ...this.headers, ...headers } });
    return { status: response.status, body: await response.json().catch(() => null) };
  }
  async post(path, body, headers = {}) {
    const response = await fetch(this.url + path, { method: "POST", headers: { "Content-Type": "application/json", ...this.headers, ...headers }, body: typeof body === "string" ? body : JSON.stringify(body) });
    return { status: response.status, body: await response.json().catch(() => null) };
  }
  async state() { return (await this.get("/api/state")).body.state; }
  async log() { return (await this.get("/api/log?after=0")).body.entries; }
  async springBoardPID() {
    const started = (await this.log()).filter(entry => /SpringBoard started/.test(entry.message || ""));
    return Number(/process (\d+)/.exec(started[started.length - 1].message)[1]);
  }
  ctl(...words) { return this.ctlIn(process.cwd(), ...words); }
  ctlIn(cwd, ...words) {
    const result = spawnSync(sim, ["ctl", "--root", this.root, ...words], { encoding: "utf8", cwd });
    return { status: result.status, stdout: result.stdout, stderr: result.stderr };
  }
  async stop() {
    if (this.process && this.process.exitCode === null) {
      this.process.kill("SIGTERM");
      await this.exited;
    }
  }
  remove() { rmSync(this.root, { recursive: true, force: true }); }
}
