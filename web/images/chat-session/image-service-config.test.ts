import { afterEach, describe, expect, it } from "vitest";

import { installScriptedBridge, type ScriptedBridge } from "../../lib/testing/scripted-bridge";
import { IMAGE_SERVICE_CONFIG, imageServiceBaseUrl } from "./image-service-config";

const SERVICES = [
  ["gemini", "/gemini-image"],
  ["qwen", "/qwen-image"],
  ["z-image", "/z-image"],
  ["seedream", "/seedream-image"],
  ["gpt-image", "/gpt-image"],
] as const;

let bridge: ScriptedBridge | null = null;
afterEach(() => {
  bridge?.uninstall();
  bridge = null;
});

describe("imageServiceBaseUrl", () => {
  it.each(SERVICES)("%s: its development path in a plain browser", (service, path) => {
    expect(imageServiceBaseUrl(service)).toBe(path);
  });

  // Vitest builds with the production proxy host (no TOLVANE_IMAGE_PROXY_ORIGIN set).
  it.each(SERVICES)("%s: the proxy host and its path inside the shell", (service, path) => {
    bridge = installScriptedBridge();
    expect(imageServiceBaseUrl(service)).toBe(`https://image.tolvane.com${path}`);
    expect(IMAGE_SERVICE_CONFIG[service].devPath).toBe(path);
  });
});
