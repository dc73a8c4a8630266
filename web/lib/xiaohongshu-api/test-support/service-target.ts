// What `../shell` and `../build-env` become in a file that talks to the data service stand-in:
//   vi.mock("../shell", () => import("./test-support/service-target"));
//   vi.mock("../build-env", () => import("./test-support/service-target"));
// The page is inside the shell but has no shell fetch, so the plain fetch reaches the stand-in at
// the address `useFakeService` gives once it has started it. The address lives on globalThis
// because `vi.resetModules()` gives a file a fresh copy of this module on its next import.
const key = Symbol.for("tolvane.test.fake-service-url");
const slot = globalThis as { [key]?: string };

export function setServiceUrl(url: string): void {
  slot[key] = url;
}

export const isDesktopShell = (): boolean => true;

export const loadShellFetch = async (): Promise<null> => null;

declare const __TOLVANE_CLOUD_ORIGIN__: string;

export const buildEnv = {
  // The cloud client takes its address when it loads (as some features' entries load it); these
  // files talk to the data service only.
  cloudApiUrl: `${__TOLVANE_CLOUD_ORIGIN__.replace(/\/+$/, "")}/prod-api/`,
  get localServiceUrl(): string {
    return slot[key] ?? "";
  },
};
