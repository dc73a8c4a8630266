// The benchmark's data: a linked folder whose subfolder "图库" holds a few thousand entries (some
// folders first, then files of the kinds a creator keeps: pictures, notes, documents, sheets,
// videos, archives), and a list of drafts with titles, bodies, topics and now and then pictures.
// A seeded generator draws them, so every run shows the same names, sizes and texts.
import type { EditorDraft } from "../../../web/notes/editor-draft";
import type { DirEntry, WorkspaceFolder } from "../../../web/workspace/workspace-types";
import { SENTENCES, T0, TITLE_SHAPES, TOPICS } from "../../support/draft-texts.mjs";
import { generator } from "../../support/seeded";

export const ROOT = "/home/tester/资料库";
export const BIG_DIR = `${ROOT}/图库`;
export const FOLDER: WorkspaceFolder = { id: "0b7c6f2e-4a1d-4f3e-9c2b-8d5e6f7a8b9c", path: ROOT, name: "资料库", added_at: "2026-03-04T10:20:30+08:00" };
const MODIFIED = "2026-03-04 10:20:30";

const STEMS = ["封面", "IMG_2026", "选题笔记", "素材", "截图", "report", "通勤穿搭", "探店", "vlog", "合同"];
const KINDS: ReadonlyArray<readonly [string, number, number]> = [
  // extension, smallest and largest size in bytes
  ["jpg", 40_000, 6_000_000],
  ["png", 2_000, 3_000_000],
  ["md", 0, 20_000],
  ["txt", 0, 4_000],
  ["docx", 12_000, 900_000],
  ["xlsx", 8_000, 400_000],
  ["mp4", 2_000_000, 400_000_000],
  ["zip", 100_000, 90_000_000],
  ["psd", 1_000_000, 120_000_000],
  ["json", 200, 60_000],
];

function sortedListing(entries: DirEntry[]): DirEntry[] {
  return entries.sort((a, b) => Number(b.is_dir) - Number(a.is_dir) || a.name.localeCompare(b.name));
}

/** The root's listing: the big folder beside a few files. */
export function rootListing(): DirEntry[] {
  return sortedListing([
    { name: "图库", path: BIG_DIR, is_dir: true, size: 4096, modified: MODIFIED },
    { name: "待办.md", path: `${ROOT}/待办.md`, is_dir: false, size: 48, modified: MODIFIED },
    { name: "三月复盘.docx", path: `${ROOT}/三月复盘.docx`, is_dir: false, size: 18_230, modified: MODIFIED },
  ]);
}

/** `count` entries of the big folder, one in a hundred a folder, as the native listing sorts them. */
export function bigListing(count: number, seed = 5): DirEntry[] {
  const r = generator(seed);
  const entries: DirEntry[] = [];
  for (let i = 0; i < count; ++i) {
    const number = String(i + 1).padStart(4, "0");
    if (i % 100 === 0) {
      entries.push({ name: `${r.pick(STEMS)} 合集 ${number}`, path: `${BIG_DIR}/${r.pick(STEMS)} 合集 ${number}`, is_dir: true, size: 4096, modified: MODIFIED });
      continue;
    }
    const [extension, smallest, largest] = r.pick(KINDS);
    const name = `${r.pick(STEMS)}_${number}.${extension}`;
    entries.push({ name, path: `${BIG_DIR}/${name}`, is_dir: false, size: r.int(smallest, largest), modified: MODIFIED });
  }
  return sortedListing(entries);
}

const PICTURE = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==";

/** `count` drafts in no particular order; a quarter published, a third with pictures. */
export function draftsOf(count: number, seed = 9): EditorDraft[] {
  const r = generator(seed);
  return Array.from({ length: count }, (_, i) => {
    const topic = r.pick(TOPICS);
    const content = Array.from({ length: r.int(0, 6) }, () => r.pick(SENTENCES)).join("");
    const createdAt = T0 - r.int(0, 200) * 86_400_000;
    return {
      id: String(10_000 + i),
      title: r.pick(TITLE_SHAPES).replace("{t}", topic),
      content,
      images: i % 3 === 0 ? Array.from({ length: r.int(1, 4) }, () => PICTURE) : [],
      tags: [topic],
      status: i % 4 === 0 ? "published" : "draft",
      metadata: {},
      createdAt,
      updatedAt: createdAt + r.int(0, 30) * 3_600_000,
    };
  });
}
