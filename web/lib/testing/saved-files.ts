// Files the page saves during a case (see lib/save-file.ts: an object address of the file, clicked
// as a download link), by name and type, without anything being downloaded. The case's afterEach
// undoes it with vi.unstubAllGlobals() and vi.restoreAllMocks().
import { vi } from "vitest";

export interface SavedFile {
  name: string;
  type: string;
}

/** Stubs the object addresses and the link's click; answers the list the saves go into. */
export function recordSavedFiles(): SavedFile[] {
  const saved: SavedFile[] = [];
  const blobs = new Map<string, Blob>();
  let next = 0;
  vi.stubGlobal(
    "URL",
    Object.assign(URL, {
      createObjectURL: (blob: Blob) => {
        const address = `blob:test/${next++}`;
        blobs.set(address, blob);
        return address;
      },
      revokeObjectURL: () => {},
    }),
  );
  vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (this: HTMLAnchorElement) {
    saved.push({ name: this.download, type: blobs.get(this.href)?.type ?? "" });
  });
  return saved;
}
