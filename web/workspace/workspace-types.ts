// What the native workspace commands answer: a linked folder and one entry of a listing.
export interface WorkspaceFolder {
  id: string;
  path: string;
  name: string;
  added_at: string;
}

export interface DirEntry {
  name: string;
  path: string;
  is_dir: boolean;
  size: number;
  modified: string | null;
}

/** Listings by the directory path they were asked for. */
export type DirCache = Record<string, DirEntry[]>;
