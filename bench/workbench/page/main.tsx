// The workbench benchmark's page. window.__bench runs one measurement per page load, each in the
// dock's 420 px column, each against its floor of plain rows rendered by React:
//   openDirectory({ variant, count }): the workspace panel with its folder open; a click on the
//     row of "图库" lists its `count` entries through the bridge stand-in ("tree"), or a click on
//     a plain header lists them into plain <div> rows of the same names and sizes ("plain").
//   select({ variant, count, picks }): in that open folder, clicks on `picks` file rows spread over
//     the listing, each scrolled into view first: the tree's selection and preview ("tree"), or
//     one plain row's class ("plain"). Answers every click's figures.
//   draftList({ variant, count }): `count` drafts mounted at once through `DraftList` ("list"), or
//     their texts as plain <div> rows ("plain").
// Every action starts at the beginning of a frame, so that the time to the next paint carries no
// wait for the frame it happens to fall into: commit (the rows in the DOM), a forced style and
// layout, and the end of the first frame painted with them.
// With ?profile in the address, the answers carry how often each component rendered in the
// measured commits (see render-count.ts in bench/messages).
import { renderCounts } from "../../messages/page/render-count";
import { useState, type MouseEvent as ReactMouseEvent, type ReactNode } from "react";
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";

import { invoke } from "../../../web/lib/shell";
import type { EditorDraft } from "../../../web/notes/editor-draft";
import { DraftList } from "../../../web/notes/drafts-panel/draft-list";
import { formatFileSize } from "../../../web/workspace/format-file-size";
import { previewTypeOf } from "../../../web/workspace/preview-type";
import { WorkspacePanel } from "../../../web/workspace/workspace-panel";
import type { DirEntry } from "../../../web/workspace/workspace-types";
import { afterThisFrame, settle, timeToPaint, type Timing, warmFonts } from "../../support/paint-timing";
import { BIG_DIR, bigListing, draftsOf, FOLDER, ROOT, rootListing } from "./fixtures";
import "./styles.css";

const root = createRoot(document.getElementById("root")!);

// The native side of the workspace commands, answered in the page (the stand-in forwards the
// commands named in its `handled` list here). As from the shell, an answer arrives in a task of
// its own, never within the task that asked.
const listings = new Map<string, DirEntry[]>([[ROOT, rootListing()]]);
type Answer = ({ value: unknown } | { error: string }) & { delayMs?: number };
function nativeSide(cmd: string, args: Record<string, unknown>): Answer {
  return { ...answerOf(cmd, args), delayMs: 1 };
}
function answerOf(cmd: string, args: Record<string, unknown>): Answer {
  const path = String(args.dirPath ?? args.filePath ?? args.itemPath ?? "");
  switch (cmd) {
    case "get_workspace_folders":
      return { value: [FOLDER] };
    case "list_directory":
      return listings.has(path) ? { value: listings.get(path) } : { error: `路径不存在或不是目录: ${path}` };
    case "read_workspace_file":
      return { value: `# ${path.slice(path.lastIndexOf("/") + 1)}\n\n- 写四月选题\n- 整理封面素材\n` };
    default:
      return { error: `Command ${cmd} not found` };
  }
}
declare global {
  interface Window {
    __tolvaneStandInCommand: typeof nativeSide;
    __bench: { prepare: (name: Setup, argument: unknown) => Promise<void>; measure: () => Promise<unknown> };
  }
}
window.__tolvaneStandInCommand = nativeSide;

const OBSERVED: MutationObserverInit = { subtree: true, childList: true, attributes: true, attributeFilter: ["aria-selected", "class"] };

function untilDom<T>(what: string, find: () => T | null | undefined | false, limitMs = 30_000): Promise<T> {
  return new Promise((resolve, reject) => {
    const found = find();
    if (found) return resolve(found);
    const timer = setTimeout(() => {
      observer.disconnect();
      reject(new Error(`${what} did not show within ${limitMs} ms`));
    }, limitMs);
    const observer = new MutationObserver(() => {
      const value = find();
      if (!value) return;
      observer.disconnect();
      clearTimeout(timer);
      resolve(value);
    });
    observer.observe(document.body, OBSERVED);
  });
}

// When `shown` holds and the frame showing it has been painted.
async function paintedWhen(what: string, shown: () => boolean): Promise<number> {
  await untilDom(what, shown);
  return new Promise((resolve) => requestAnimationFrame(() => afterThisFrame(() => resolve(performance.now()))));
}

function counting<T>(run: () => Promise<T>): Promise<T & { renders?: Record<string, number> }> {
  type Counted = T & { renders?: Record<string, number> };
  renderCounts.commits = 0;
  renderCounts.renders.clear();
  renderCounts.counting = true;
  return run().then((result) => {
    renderCounts.counting = false;
    if (!new URLSearchParams(location.search).has("profile")) return result as Counted;
    return { ...result, renders: { commits: renderCounts.commits, ...Object.fromEntries(renderCounts.renders) } };
  });
}

function Dock({ children }: { children: ReactNode }) {
  return (
    <div className="flex h-screen justify-end bg-background">
      <aside className="flex h-full w-[420px] shrink-0 flex-col border-l border-border bg-card">{children}</aside>
    </div>
  );
}

const PLAIN_SELECTED = "plain-selected";

// The floor: the same listing asked for the same way, shown as plain rows, one class for the
// selected row; the click is taken by the list, not by each row.
function PlainDirectory() {
  const [entries, setEntries] = useState<DirEntry[] | null>(null);
  const [selected, setSelected] = useState<string | null>(null);
  const open = async () => setEntries(await invoke<DirEntry[]>("list_directory", { dirPath: BIG_DIR }));
  const pick = (event: ReactMouseEvent) => {
    const path = (event.target as Element).closest("[data-path]")?.getAttribute("data-path");
    if (path) setSelected(path);
  };
  return (
    <div className="min-h-0 flex-1 overflow-y-auto">
      <div data-plain-header onClick={() => void open()}>
        图库
      </div>
      {entries && (
        <div data-plain-rows onClick={pick}>
          {entries.map((entry) => (
            <div key={entry.path} data-path={entry.path} className={entry.path === selected ? PLAIN_SELECTED : undefined}>
              {entry.name} {!entry.is_dir && entry.size > 0 && formatFileSize(entry.size)}
            </div>
          ))}
        </div>
      )}
    </div>
  );
}

type DirectoryVariant = "tree" | "plain";

const treeRow = (path: string) => document.querySelector<HTMLElement>(`[role=treeitem][data-path="${CSS.escape(path)}"]`);
const plainRow = (path: string) => document.querySelector<HTMLElement>(`[data-plain-rows] > [data-path="${CSS.escape(path)}"]`);
const rowOf = (variant: DirectoryVariant, path: string) => (variant === "tree" ? treeRow(path) : plainRow(path));

function rowsShown(variant: DirectoryVariant, count: number): boolean {
  if (variant === "plain") return (document.querySelector("[data-plain-rows]")?.childElementCount ?? 0) === count;
  // The tree draws the rows in view: they come in one commit, the first right below the folder's.
  void count;
  return treeRow(BIG_DIR)?.nextElementSibling?.getAttribute("data-path")?.startsWith(`${BIG_DIR}/`) === true;
}

// Mounts the variant with the big folder's row (or header) on screen, ready to be opened.
async function mountDirectory(variant: DirectoryVariant, count: number): Promise<HTMLElement> {
  const entries = bigListing(count);
  listings.set(BIG_DIR, entries);
  await warmFonts(root, entries.slice(0, 40).map((entry) => entry.name));
  if (variant === "plain") {
    root.render(
      <Dock>
        <PlainDirectory />
      </Dock>,
    );
    const header = await untilDom("the plain header", () => document.querySelector<HTMLElement>("[data-plain-header]"));
    await settle();
    return header;
  }
  root.render(
    <Dock>
      <WorkspacePanel isActive onClose={() => {}} />
    </Dock>,
  );
  const folder = await untilDom("the linked folder", () => document.querySelector<HTMLElement>(`[data-folder="${CSS.escape(ROOT)}"] button`));
  folder.click();
  const row = await untilDom("the row of 图库", () => treeRow(BIG_DIR));
  await settle();
  return row;
}

async function openDirectory({ variant, count }: { variant: DirectoryVariant; count: number }) {
  const opener = await mountDirectory(variant, count);
  return async () => {
    const { started: _, ...figures } = await counting(() => timeToPaint(() => opener.click(), () => rowsShown(variant, count), { observe: OBSERVED }));
    return { ...figures, rows: count, nodes: document.getElementsByTagName("*").length };
  };
}

function clickLikeAPerson(element: HTMLElement) {
  const box = element.getBoundingClientRect();
  const at = { bubbles: true, cancelable: true, composed: true, button: 0, clientX: box.left + 60, clientY: box.top + box.height / 2 };
  element.dispatchEvent(new MouseEvent("mousedown", at));
  element.dispatchEvent(new MouseEvent("mouseup", at));
  element.dispatchEvent(new MouseEvent("click", at));
}

const isSelected = (variant: DirectoryVariant, row: HTMLElement) =>
  variant === "tree" ? row.getAttribute("aria-selected") === "true" : row.classList.contains(PLAIN_SELECTED);

// The text preview of `path` on screen (the tree variant's selection has settled).
const previewShows = (path: string) => () =>
  document.querySelector("pre")?.textContent?.startsWith(`# ${path.slice(path.lastIndexOf("/") + 1)}`) === true;

async function select({ variant, count, picks }: { variant: DirectoryVariant; count: number; picks: number }) {
  const opener = await mountDirectory(variant, count);
  opener.click();
  await untilDom("the listing", () => rowsShown(variant, count));
  await settle();
  // Text files spread over the listing; the first opens the preview before anything is timed.
  const texts = listings.get(BIG_DIR)!.filter((entry) => !entry.is_dir && previewTypeOf(entry.path) === "text");
  const chosen = Array.from({ length: picks + 1 }, (_, i) => texts[Math.floor((i * (texts.length - 1)) / picks)]!);
  const clicks: Array<Timing & { settledMs: number; row: number; renders?: Record<string, number> }> = [];
  const click = async (entry: DirEntry) => {
    if (variant === "tree") {
      // A row out of view is not drawn: the box is scrolled to where it stands first.
      const tree = document.querySelector<HTMLElement>(`[data-folder="${CSS.escape(ROOT)}"] [role=tree]`)!;
      const box = tree.closest<HTMLElement>(".overflow-y-auto")!;
      const above = rootListing().findIndex((item) => item.path === BIG_DIR) + 1 + listings.get(BIG_DIR)!.indexOf(entry);
      const offset = tree.getBoundingClientRect().top - box.getBoundingClientRect().top + box.scrollTop;
      box.scrollTop = offset + above * 28 - box.clientHeight / 2;
      await settle(3);
    }
    const row = rowOf(variant, entry.path)!;
    row.scrollIntoView({ block: "center" });
    await settle(3);
    const timing = await counting(async () => {
      const figures = await timeToPaint(() => clickLikeAPerson(row), () => isSelected(variant, row), { observe: OBSERVED });
      // The plain rows have nothing to load; the tree's preview reads the file and shows it.
      const settledMs = variant === "tree" ? (await paintedWhen("the preview", previewShows(entry.path))) - figures.started : figures.paintMs;
      return { ...figures, settledMs };
    });
    await settle(3);
    const { started: _, ...figures } = timing;
    return { ...figures, row: listings.get(BIG_DIR)!.indexOf(entry) };
  };
  await click(chosen[0]!);
  return async () => {
    for (const entry of chosen.slice(1)) clicks.push(await click(entry));
    return { clicks, rows: count, nodes: document.getElementsByTagName("*").length };
  };
}

type DraftVariant = "list" | "plain";

// The floor's texts, made before the clock starts: what a card says, as one line each.
function plainTextsOf(drafts: readonly EditorDraft[]): string[] {
  return [...drafts]
    .sort((a, b) => b.updatedAt - a.updatedAt)
    .map((draft) => `${draft.status === "published" ? "已发布" : "草稿"} ${new Date(draft.updatedAt).toLocaleDateString()} ${draft.title || "无标题"} ${draft.content || "无内容"}`);
}

async function draftList({ variant, count }: { variant: DraftVariant; count: number }) {
  const drafts = draftsOf(count);
  const texts = plainTextsOf(drafts);
  await warmFonts(root, texts.slice(0, 40));
  const noop = () => {};
  const view = (
    <Dock>
      <div className="min-h-0 flex-1 overflow-y-auto px-4 pb-4">
        {variant === "list" ? (
          <DraftList drafts={drafts} onSelect={noop} onDelete={noop} onPublish={noop} />
        ) : (
          <div data-plain-rows>
            {texts.map((text, index) => (
              <div key={index}>{text}</div>
            ))}
          </div>
        )}
      </div>
    </Dock>
  );
  // The list draws only the cards in view: it has shown once its first cards are there.
  const shown = () =>
    variant === "list"
      ? (document.querySelector("ul[aria-label=草稿列表]")?.childElementCount ?? 0) > 0
      : document.querySelector("[data-plain-rows]")?.childElementCount === count;
  return async () => {
    const { started: _, ...figures } = await counting(() => timeToPaint(() => flushSync(() => root.render(view)), shown, { observe: OBSERVED }));
    return { ...figures, rows: count, nodes: document.getElementsByTagName("*").length };
  };
}

// prepare() sets a measurement up (untimed); measure() then runs it, once.
const setups = { openDirectory, select, draftList };
type Setup = keyof typeof setups;
let pending: (() => Promise<unknown>) | null = null;
window.__bench = {
  prepare: async (name, argument) => {
    pending = await (setups[name] as (argument: unknown) => Promise<() => Promise<unknown>>)(argument);
  },
  measure: () => {
    const run = pending;
    pending = null;
    if (!run) throw new Error("nothing prepared");
    return run();
  },
};
