// The retry of the official role fetch, with the cloud client replaced at its module boundary so
// that failures can be chosen exactly and the waits run on fake timers.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

const cloud = vi.hoisted(() => ({ cloudRequest: vi.fn(), describeError: (error: unknown) => String(error) }));
vi.mock("../lib/cloud/request", () => cloud);

const { fetchAgentRolesWithRetry } = await import("./catalogue");

const roles = { code: 200, data: [{ id: 1, name: "助手" }] };
const axiosNetworkError = Object.assign(new Error("Network Error"), { code: "ERR_NETWORK" });
const bareNetworkError = new Error("Network Error");

beforeEach(() => {
  vi.useFakeTimers();
  cloud.cloudRequest.mockReset();
  vi.spyOn(console, "warn").mockImplementation(() => {});
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("fetchAgentRolesWithRetry", () => {
  it.each([
    ["ERR_NETWORK", axiosNetworkError, "ERR_NETWORK"],
    ["a bare Network Error", bareNetworkError, "Network Error"],
  ])("after %s waits 300 ms, then 800 ms, then succeeds", async (_label, failure, shownCode) => {
    cloud.cloudRequest.mockRejectedValueOnce(failure).mockRejectedValueOnce(failure).mockResolvedValueOnce(roles);

    const result = fetchAgentRolesWithRetry();
    await vi.advanceTimersByTimeAsync(299);
    expect(cloud.cloudRequest).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(cloud.cloudRequest).toHaveBeenCalledTimes(2);
    await vi.advanceTimersByTimeAsync(799);
    expect(cloud.cloudRequest).toHaveBeenCalledTimes(2);
    await vi.advanceTimersByTimeAsync(1);

    await expect(result).resolves.toMatchObject([{ id: 1, name: "助手", icon: "🤖" }]);
    expect(cloud.cloudRequest).toHaveBeenCalledTimes(3);
    expect(vi.mocked(console.warn).mock.calls).toEqual([
      [`[fetchAgents] attempt 1/3 got ${shownCode}, retrying in 300ms`],
      [`[fetchAgents] attempt 2/3 got ${shownCode}, retrying in 800ms`],
    ]);
  });

  it("throws the network error of the last attempt", async () => {
    cloud.cloudRequest.mockRejectedValue(axiosNetworkError);

    const result = fetchAgentRolesWithRetry();
    const settled = expect(result).rejects.toBe(axiosNetworkError);
    await vi.advanceTimersByTimeAsync(1100);
    await settled;

    expect(cloud.cloudRequest).toHaveBeenCalledTimes(3);
  });

  it.each([
    ["a refused answer", new Error("系统未知错误，请反馈给管理员")],
    ["the client's plain error text", "error"],
    ["a time-out", Object.assign(new Error("timeout of 60000ms exceeded"), { code: "ECONNABORTED" })],
  ])("throws %s after the first attempt", async (_label, failure) => {
    cloud.cloudRequest.mockRejectedValueOnce(failure).mockResolvedValue(roles);

    await expect(fetchAgentRolesWithRetry()).rejects.toBe(failure);

    expect(cloud.cloudRequest).toHaveBeenCalledTimes(1);
    expect(console.warn).not.toHaveBeenCalled();
  });
});
