import { afterEach, describe, expect, it, vi } from "vitest";

import { fetchImageAsDataUrl, localImageUrl, proxiedImageUrl, proxiedVideoUrl } from "./image-utils";
import { installScriptedBridge } from "./testing/scripted-bridge";

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

const COVER = "https://sns-img.xhscdn.com/cover 1.jpg?imageView2/2/w/540&format=jpg";
const ENCODED_COVER = "https%3A%2F%2Fsns-img.xhscdn.com%2Fcover%201.jpg%3FimageView2%2F2%2Fw%2F540%26format%3Djpg";

describe("image addresses in a plain browser", () => {
  it.each<[string, (value: string) => string, string, string]>([
    ["a remote cover is proxied, encoded whole", proxiedImageUrl, COVER, `/local-api/v1/proxy/image?url=${ENCODED_COVER}`],
    ["a stored name with spaces is encoded", localImageUrl, "我的 封面 1.png", "/local-api/v1/images/%E6%88%91%E7%9A%84%20%E5%B0%81%E9%9D%A2%201.png"],
    ["a stored name through the proxy function", proxiedImageUrl, "a b.png", "/local-api/v1/images/a%20b.png"],
    ["a remote address stays as it is for localImageUrl", localImageUrl, COVER, COVER],
    ["a data address is kept", proxiedImageUrl, "data:image/png;base64,AAAA", "data:image/png;base64,AAAA"],
    ["empty stays empty", proxiedImageUrl, "", ""],
    ["a remote video is proxied", proxiedVideoUrl, "http://v.example/a.mp4?x=1", "/local-api/v1/proxy/video?url=http%3A%2F%2Fv.example%2Fa.mp4%3Fx%3D1"],
    ["a local video path is kept", proxiedVideoUrl, "videos/a b.mp4", "videos/a b.mp4"],
  ])("%s", (_case, build, value, expected) => {
    expect(build(value)).toBe(expected);
  });
});

it("inside the shell addresses go straight to the data service", () => {
  const bridge = installScriptedBridge();
  try {
    expect(proxiedImageUrl(COVER)).toBe(`http://localhost:18060/v1/proxy/image?url=${ENCODED_COVER}`);
    expect(localImageUrl("a b.png")).toBe("http://localhost:18060/v1/images/a%20b.png");
  } finally {
    bridge.uninstall();
  }
});

describe("fetchImageAsDataUrl", () => {
  it.each<[string, string, () => Promise<Response>]>([
    ["a 150-byte body", "cover.png", async () => new Response(new Uint8Array(150), { headers: { "Content-Type": "image/png" } })],
    ["an error answer", COVER, async () => new Response("x".repeat(500), { status: 404 })],
    ["a failed request", COVER, async () => Promise.reject(new TypeError("Failed to fetch"))],
  ])("gives null for %s", async (_case, value, answer) => {
    const fetch = vi.fn((_url: RequestInfo | URL) => answer());
    vi.stubGlobal("fetch", fetch);
    vi.spyOn(console, "error").mockImplementation(() => {});
    expect(await fetchImageAsDataUrl(value)).toBeNull();
    expect(String(fetch.mock.calls[0]?.[0])).toBe(proxiedImageUrl(value));
  });

  it.each([
    ["nothing", "", null],
    ["a data address", "data:image/jpeg;base64,/9j/", "data:image/jpeg;base64,/9j/"],
  ])("answers %s without a request", async (_case, value, expected) => {
    const fetch = vi.fn();
    vi.stubGlobal("fetch", fetch);
    expect(await fetchImageAsDataUrl(value)).toBe(expected);
    expect(fetch).not.toHaveBeenCalled();
  });
});
