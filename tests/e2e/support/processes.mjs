// Programs a test starts, each in a process group of its own so that everything it spawned (the
// app's web processes, the app WebKitWebDriver starts) goes with it, and a Scope that kills what
// it holds and removes its folders when the test is over, whether it passed or not.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { rm } from "node:fs/promises";
import { connect, createServer } from "node:net";

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A wait for something that must happen (a line, an exit, a state) never gives up before this: a
// start, a window or an answer that takes a moment on a quiet machine may take many seconds on a
// small, busy one. The limit a test names is what it expects at most; the wait only fails on a hang.
export const HANG_LIMIT_MS = 60_000;
const hangLimit = (timeLimitMs) => Math.max(timeLimitMs, HANG_LIMIT_MS);

// A runner that gives up on a test file (time limit, crash) still takes every group with it.
const running = new Set();
process.on("exit", () => {
  for (const child of running) child.kill();
});

// `promise`, or a rejection once `timeLimitMs` have passed; the timer never outlives the wait.
export async function withTimeLimit(promise, timeLimitMs, what, details = () => "") {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`no ${what} within ${timeLimitMs} ms\n${details()}`)), timeLimitMs);
  });
  try {
    return await Promise.race([promise, timeout]);
  } finally {
    clearTimeout(timer);
  }
}

function matches(matcher, line) {
  return typeof matcher === "string" ? line === matcher : matcher.test(line);
}

export class Child {
  constructor(command, args, env) {
    this.command = command;
    this.stdoutLines = [];
    this.stderrText = "";
    this.waiters = new Set();
    this.process = spawn(command, args, { env, detached: true, stdio: ["ignore", "pipe", "pipe"] });
    running.add(this);
    let partial = "";
    const stdoutEnded = new Promise((resolve) => this.process.stdout.on("end", resolve)).then(
      () => partial && this.#take(partial),
    );
    // Output may still be on its way when the exit is reported; a child that inherited the pipe
    // may hold it open, so the wait for its end is short.
    this.exited = new Promise((resolve) => {
      this.process.on("exit", (code, signal) =>
        withTimeLimit(stdoutEnded, 1000, "end of output")
          .catch(() => {})
          .then(() => resolve({ code, signal })),
      );
      this.process.on("error", (error) => resolve({ code: null, signal: null, error }));
    });
    this.process.stdout.setEncoding("utf8");
    this.process.stdout.on("data", (chunk) => {
      const pieces = (partial + chunk).split("\n");
      partial = pieces.pop();
      for (const line of pieces) this.#take(line);
    });
    this.process.stderr.setEncoding("utf8");
    this.process.stderr.on("data", (chunk) => {
      this.stderrText += chunk;
      for (const waiter of this.waiters) waiter.checkStderr?.();
    });
  }

  #take(line) {
    this.stdoutLines.push(line);
    for (const waiter of this.waiters) waiter.check(line);
  }

  count(matcher) {
    return this.stdoutLines.filter((line) => matches(matcher, line)).length;
  }

  // The output so far, for failure messages.
  transcript() {
    return `--- ${this.command} stdout ---\n${this.stdoutLines.join("\n")}\n--- stderr ---\n${this.stderrText}`;
  }

  // Resolves with the `occurrence`-th line of standard output (seen already or still to come)
  // that equals `matcher` (a string) or matches it (a RegExp).
  waitForLine(matcher, timeLimitMs, occurrence = 1) {
    const seen = this.stdoutLines.filter((line) => matches(matcher, line));
    if (seen.length >= occurrence) return Promise.resolve(seen[occurrence - 1]);
    let missing = occurrence - seen.length;
    const what = occurrence === 1 ? `line ${matcher}` : `${occurrence} lines ${matcher}`;
    return this.#wait(what, timeLimitMs, (finish) => ({
      check: (line) => matches(matcher, line) && --missing === 0 && finish(line),
    }));
  }

  // Resolves once standard error contains `text`.
  waitForStderr(text, timeLimitMs) {
    if (this.stderrText.includes(text)) return Promise.resolve();
    return this.#wait(`"${text}" on standard error`, timeLimitMs, (finish) => ({
      check: () => {},
      checkStderr: () => this.stderrText.includes(text) && finish(),
    }));
  }

  #wait(what, expectedMs, makeWaiter) {
    const timeLimitMs = hangLimit(expectedMs);
    return new Promise((resolve, reject) => {
      let waiter;
      const done = (settle, value) => {
        clearTimeout(timer);
        this.waiters.delete(waiter);
        settle(value);
      };
      const timer = setTimeout(
        () => done(reject, new Error(`${this.command} gave no ${what} within ${timeLimitMs} ms\n${this.transcript()}`)),
        timeLimitMs,
      );
      waiter = makeWaiter((value) => done(resolve, value));
      this.waiters.add(waiter);
      this.exited.then(({ code, signal }) =>
        done(reject, new Error(`${this.command} ended (code ${code}, signal ${signal}) before ${what}\n${this.transcript()}`)),
      );
    });
  }

  waitForExit(expectedMs) {
    return withTimeLimit(this.exited, hangLimit(expectedMs), `exit of ${this.command}`, () => this.transcript());
  }

  signal(name) {
    this.process.kill(name);
  }

  // The whole group; the leader may be gone while its children still run.
  kill() {
    running.delete(this);
    if (this.process.pid === undefined) return; // it never started
    try {
      process.kill(-this.process.pid, "SIGKILL");
    } catch (error) {
      if (error.code !== "ESRCH") throw error;
    }
  }
}

export class Scope {
  #disposers = [];

  add(dispose) {
    this.#disposers.push(dispose);
  }

  // Its clean-up waits for the exit: a killed server holds its port until then, and the next test
  // may want the same one.
  launch(command, args, env) {
    const child = new Child(command, args, env);
    this.add(async () => {
      child.kill();
      await child.exited;
    });
    return child;
  }

  removeWhenDone(path) {
    this.add(() => rm(path, { recursive: true, force: true }));
  }

  // Last in, first out; one failing step never keeps the others from running.
  async dispose() {
    const errors = [];
    while (this.#disposers.length > 0) {
      const dispose = this.#disposers.pop();
      try {
        await withTimeLimit(Promise.resolve().then(dispose), 10_000, "a clean-up step");
      } catch (error) {
        errors.push(error);
      }
    }
    if (errors.length > 0) throw new AggregateError(errors, "cleaning up after the test failed");
  }
}

// A scope that the test `context` (node:test's TestContext) disposes when it ends.
export function scopeFor(context) {
  const scope = new Scope();
  context.after(() => scope.dispose());
  return scope;
}

export async function freePort() {
  const server = createServer();
  await new Promise((resolve, reject) => server.listen(0, "127.0.0.1", resolve).on("error", reject));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

// Whether something listens on the loopback `port`.
export function portAnswers(port) {
  return new Promise((resolve) => {
    const socket = connect({ host: "127.0.0.1", port });
    socket.once("connect", () => {
      socket.destroy();
      resolve(true);
    });
    socket.once("error", () => resolve(false));
  });
}

export async function eventually(what, check, expectedMs, everyMs = 100) {
  const timeLimitMs = hangLimit(expectedMs);
  const deadline = Date.now() + timeLimitMs;
  for (;;) {
    const result = await check();
    if (result) return result;
    if (Date.now() > deadline) throw new Error(`${what} did not happen within ${timeLimitMs} ms`);
    await sleep(everyMs);
  }
}

// Waits up to a minute for the ports to be free, as another run's stand-ins may still be going
// down, then fails naming a port that is still taken.
export async function expectPortsFree(ports) {
  const busy = async () => (await Promise.all(ports.map(portAnswers))).some(Boolean);
  await eventually("the stand-ins' ports free", async () => !(await busy()), 60_000, 500).catch(() => {});
  for (const port of ports) assert.equal(await portAnswers(port), false, `port ${port} is taken before the test`);
}
