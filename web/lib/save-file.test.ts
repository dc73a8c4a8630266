// Saves in a row: outside the shell each is clicked at once; in the shell each waits until the
// shell says the one before it has started as a download, or until that took too long.
import { afterEach, describe, expect, it, vi } from "vitest";

import { DOWNLOAD_STARTED_EVENT, SAVE_TURN_MS, saveAddress } from "./save-file";
import { installScriptedBridge, type ScriptedBridge } from "./testing/scripted-bridge";

// The saves clicked so far: the name and the frame each link targets.
function recordClicks(): { name: string; target: string }[] {
  const clicked: { name: string; target: string }[] = [];
  vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (this: HTMLAnchorElement) {
    clicked.push({ name: this.download, target: this.target });
  });
  return clicked;
}

const names = (clicked: { name: string }[]) => clicked.map(({ name }) => name);
// Long enough for a turn that could go on to have gone on.
const settle = () => new Promise((resolve) => setTimeout(resolve, 20));

let bridge: ScriptedBridge | undefined;
afterEach(() => {
  bridge?.uninstall();
  bridge = undefined;
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("saveAddress", () => {
  it("outside the shell clicks every save at once, each into a frame of its own", async () => {
    const clicked = recordClicks();
    await Promise.all(["a.png", "b.png", "c.png"].map((name) => saveAddress(`data:image/png;base64,AA==`, name)));
    expect(names(clicked)).toEqual(["a.png", "b.png", "c.png"]);
    expect(new Set(clicked.map(({ target }) => target)).size).toBe(3);
  });

  it("in the shell starts each save once the one before it has started as a download", async () => {
    bridge = installScriptedBridge();
    const clicked = recordClicks();
    const saves = ["a.png", "b.png", "c.png"].map((name) => saveAddress(`blob:tolvane://localhost/${name}`, name));
    await vi.waitFor(() => expect(names(clicked)).toEqual(["a.png"]));
    await settle();
    expect(names(clicked)).toEqual(["a.png"]);

    bridge.emit(DOWNLOAD_STARTED_EVENT, "blob:tolvane://localhost/a.png");
    await vi.waitFor(() => expect(names(clicked)).toEqual(["a.png", "b.png"]));
    await settle();
    expect(names(clicked)).toEqual(["a.png", "b.png"]);

    bridge.emit(DOWNLOAD_STARTED_EVENT, "blob:tolvane://localhost/b.png");
    await vi.waitFor(() => expect(names(clicked)).toEqual(["a.png", "b.png", "c.png"]));
    bridge.emit(DOWNLOAD_STARTED_EVENT, "blob:tolvane://localhost/c.png");
    await Promise.all(saves);
  });

  it("in the shell goes on with the next save when a download does not start in time", async () => {
    bridge = installScriptedBridge();
    const clicked = recordClicks();
    // The bridge's event module loaded, so that the turns below run on timers and promises alone.
    await import("./shell-ipc/event");
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    const first = saveAddress("blob:tolvane://localhost/a", "a.png");
    const second = saveAddress("blob:tolvane://localhost/b", "b.png");
    await vi.advanceTimersByTimeAsync(0);
    expect(names(clicked)).toEqual(["a.png"]);
    await vi.advanceTimersByTimeAsync(SAVE_TURN_MS - 1);
    expect(names(clicked)).toEqual(["a.png"]);
    await vi.advanceTimersByTimeAsync(1);
    await first;
    expect(names(clicked)).toEqual(["a.png", "b.png"]);
    await vi.advanceTimersByTimeAsync(SAVE_TURN_MS);
    await second;
  });
});
