import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installScriptedBridge, type ScriptedBridge } from "./testing/scripted-bridge";

const pageFetch = vi.fn(async () => new Response("page"));
const shellFetch = vi.fn(async () => new Response("shell"));
const createShellFetch = vi.fn(() => shellFetch);
let bridge: ScriptedBridge | null = null;

// A fresh module graph per case: the shell's fetch is loaded once per page life.
async function freshRoutedFetch() {
  vi.resetModules();
  vi.doMock("./shell-ipc/http", () => ({ createShellFetch }));
  return (await import("./routed-fetch")).routedFetch;
}

async function transportOf(routedFetch: (url: string) => Promise<Response>, url: string) {
  return (await routedFetch(url)).text();
}

beforeEach(() => {
  vi.stubGlobal("fetch", pageFetch);
  pageFetch.mockClear();
  shellFetch.mockClear();
  createShellFetch.mockClear();
});

afterEach(() => {
  bridge?.uninstall();
  bridge = null;
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  vi.doUnmock("./shell-ipc/http");
});

describe("routedFetch inside the shell", () => {
  beforeEach(() => {
    bridge = installScriptedBridge();
  });

  it.each([
    ["the memory service on 127.0.0.1", "http://127.0.0.1:18064/api/global", "page"],
    ["the data service on localhost", "http://localhost:18060/v1/stats", "page"],
    ["the IPv6 loopback", "http://[::1]:8080/x", "page"],
    ["a path of the page's own origin", "/local-api/v1/stats", "page"],
    ["the cloud backend", "https://api.tolvane.com/prod-api/login", "shell"],
    ["a host that only starts like a loopback one", "http://127.0.0.1.example.com/", "shell"],
    ["a URL that cannot be parsed", "http://exa mple.com/", "shell"],
  ])("sends %s through the %s fetch", async (_case, url, transport) => {
    const routedFetch = await freshRoutedFetch();
    expect(await transportOf(routedFetch, url)).toBe(transport);
  });

  it("loads the shell's fetch once for concurrent first uses", async () => {
    const routedFetch = await freshRoutedFetch();
    await Promise.all(["https://a.example/", "https://b.example/", "https://c.example/"].map((url) => routedFetch(url)));
    await routedFetch("https://d.example/");
    expect(createShellFetch).toHaveBeenCalledTimes(1);
    expect(shellFetch).toHaveBeenCalledTimes(4);
  });

  it("falls back to the page's fetch when the shell's cannot be loaded", async () => {
    vi.resetModules();
    vi.doMock("./shell-ipc/http", () => {
      throw new Error("chunk missing");
    });
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const { routedFetch } = await import("./routed-fetch");
    expect(await transportOf(routedFetch, "https://api.tolvane.com/prod-api/login")).toBe("page");
  });
});

describe("routedFetch outside the shell", () => {
  it("sends everything through the page's fetch", async () => {
    const routedFetch = await freshRoutedFetch();
    expect(await transportOf(routedFetch, "https://api.tolvane.com/prod-api/login")).toBe("page");
    expect(createShellFetch).not.toHaveBeenCalled();
  });
});
