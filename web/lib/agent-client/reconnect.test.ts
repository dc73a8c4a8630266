// Losing and regaining the connection: the retry delays and their limits, subscriptions sent
// again, requests during an outage, giving up for good, and first connections that fail.
import { describe, expect, it, vi } from "vitest";

import { createVeyra } from "./create-veyra";
import { configureLogging } from "./logger";
import { eventually, pause, untilSettled, useFakeAgentServer } from "./testing/fake-agent";

const server = useFakeAgentServer();

function refusedAttempts(): number[] {
  return server.control
    .connections()
    .attempts.filter((attempt) => attempt.outcome === "refused")
    .map((attempt) => attempt.at);
}

describe("after a loss", () => {
  it("retries with delays growing by 1.3 up to ten times the first, then gives up for good", async () => {
    const delay = 20;
    const maxAttempts = 13;
    configureLogging({ level: "info" });
    const printed = vi.spyOn(console, "info").mockImplementation(() => {});
    vi.spyOn(console, "warn").mockImplementation(() => {});
    vi.spyOn(console, "error").mockImplementation(() => {});
    const losses = () => printed.mock.calls.filter(([line]) => String(line).endsWith("WebSocket closed, attempting to reconnect...")).length;
    const client = await server.connect({ reconnect: { delay, maxAttempts } });
    const gaveUp = vi.fn();
    client.onGiveUp!(gaveUp);

    // The clock is the test's: the client and the stand-in read it, and it moves only from one
    // planned retry to the next, once the client has heard of the last loss and planned the retry.
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "Date"] });
    try {
      const lostAt = Date.now();
      await server.control.dropConnections({ downMs: 60_000 });
      for (let n = 0; n < maxAttempts; n += 1) {
        await untilSettled(`loss ${n + 1} heard`, () => losses() === n + 1);
        await vi.advanceTimersToNextTimerAsync();
        await untilSettled(`attempt ${n + 1}`, () => refusedAttempts().length === n + 1);
      }
      await untilSettled("the give-up", () => gaveUp.mock.calls.length === 1);
      const attempts = refusedAttempts();

      const expected = Array.from({ length: maxAttempts }, (_, n) => Math.min(delay * 1.3 ** n, 10 * delay));
      const gaps = attempts.map((at, n) => at - (n === 0 ? lostAt : attempts[n - 1]!));
      gaps.forEach((gap, n) => {
        expect(gap, `gap before attempt ${n + 1}`).toBeGreaterThanOrEqual(expected[n]! - 3);
        expect(gap, `gap before attempt ${n + 1}`).toBeLessThan(expected[n]! + Math.max(40, expected[n]! / 4));
      });

      // Whatever retry might still be planned comes due; one it started would reach the stand-in
      // within the real pause that follows.
      await vi.advanceTimersByTimeAsync(3 * 10 * delay);
    } finally {
      vi.useRealTimers();
    }
    await pause(3 * 10 * delay);
    expect(refusedAttempts()).toHaveLength(maxAttempts);
    expect(client.isGivenUp!()).toBe(true);
    expect(gaveUp).toHaveBeenCalledTimes(1);
    await expect(client.request("image_list_request")).rejects.toThrow("WebSocket is not open");
  });

  it("comes back on its own, subscribes each session again once, and fails requests sent meanwhile", async () => {
    configureLogging({ level: "info" });
    const printed = vi.spyOn(console, "info").mockImplementation(() => {});
    vi.spyOn(console, "warn").mockImplementation(() => {});
    vi.spyOn(console, "error").mockImplementation(() => {});
    const client = await server.connect({ reconnect: { delay: 20 } });
    const [first, second] = server.control.seed({ images: [{ name: "a" }, { name: "b" }] });
    await client.request("image_run_request", { imageId: first!.imageId });
    await client.request("image_run_request", { imageId: second!.imageId });
    const [before] = server.control.connections().ids;

    // Down until the client has been turned away once and a request has failed meanwhile; then
    // back (a drop of no down time, with no connection left to cut).
    await server.control.dropConnections({ downMs: 60_000 });
    await eventually("the client to notice", () => refusedAttempts().length > 0);
    await expect(client.request("image_list_request")).rejects.toThrow("WebSocket is not open");
    await server.control.dropConnections({ downMs: 0 });
    const after = await eventually("the new connection", () => server.control.connections().ids.find((id) => id !== before));
    await eventually("the subscriptions again", () => server.control.frames({ connection: after, direction: "in" }).length >= 2);
    await expect(client.request("image_list_request")).resolves.toMatchObject({ type: "image_list_response" });

    const again = server.control.frames({ connection: after, direction: "in" }).map((logged) => logged.frame);
    expect(again.filter((frame) => frame.type === "subscribe")).toEqual([
      { type: "subscribe", sessionId: first!.imageId },
      { type: "subscribe", sessionId: second!.imageId },
    ]);
    expect(client.isGivenUp!()).toBe(false);
    const lines = printed.mock.calls.map(([line]) => String(line));
    expect(lines.some((line) => line.endsWith("[network/WebSocketClient] WebSocket reconnected successfully"))).toBe(true);
    expect(lines.some((line) => line.endsWith("[veyra/RemoteClient] Reconnected, re-subscribing to sessions"))).toBe(true);
  });

  it("sends no subscriptions when it holds none but global", async () => {
    const client = await server.connect({ reconnect: { delay: 20 } });
    const [before] = server.control.connections().ids;
    await server.control.dropConnections({ downMs: 0 });
    const after = await eventually("the new connection", () => server.control.connections().ids.find((id) => id !== before));
    // The server counts the connection before the client hears that it is open; a request sent in
    // between fails on the client's side and never reaches the server.
    await eventually("the client open again", () => client.request("image_list_request").then(() => true, () => false));
    expect(server.control.frames({ connection: after, direction: "in" }).map((logged) => logged.frame.type)).toEqual([
      "image_list_request",
    ]);
  });

  it("without reconnecting, gives up at the first loss", async () => {
    const client = await server.connect({ reconnect: { enabled: false } });
    await server.control.dropConnections({ downMs: 0 });
    await eventually("the give-up", () => client.isGivenUp!());
    await pause(100);
    expect(server.control.connections().accepted).toBe(1);
  });
});

describe("a first connection that fails", () => {
  it("leaves no socket trying in the background", async () => {
    // Without the mend the third retry (about 120 ms on) would find the server back.
    await server.control.dropConnections({ downMs: 100 });
    await expect(createVeyra({ serverUrl: server.fake.url, reconnect: { delay: 30 } })).rejects.toThrow(
      "WebSocket connection failed",
    );
    await pause(400);
    expect(server.control.connections()).toMatchObject({ accepted: 0, refused: 1, open: 0 });
  });

  it("fails after the attempt's time limit when the handshake hangs", async () => {
    server.control.hangHandshake(true);
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "Date"] });
    let outcome: unknown;
    try {
      void createVeyra({ serverUrl: server.fake.url, reconnect: { delay: 50 } }).then(
        () => (outcome = "connected"),
        (error: unknown) => (outcome = error),
      );
      // The socket library starts even the first attempt from a timer, of no delay.
      await vi.advanceTimersByTimeAsync(0);
      await untilSettled("the hanging handshake", () => server.control.connections().hung === 1);
      await vi.advanceTimersByTimeAsync(3990);
      expect(outcome).toBeUndefined();
      await vi.advanceTimersByTimeAsync(4900 - 3990);
      await untilSettled("the failure", () => outcome !== undefined);
    } finally {
      vi.useRealTimers();
    }
    expect(outcome).toEqual(new Error("WebSocket connection failed"));
    server.control.hangHandshake(false);
    await pause(300);
    expect(server.control.connections()).toMatchObject({ hung: 1, accepted: 0 });
  });
});
