// The canvas editor benchmark's page. window.__bench runs one round per page load: the canvas
// editor of a 1,000-character draft with 18 pictures and a shelf whose drawer holds 200 memos and
// 200 references, and beside it a bare textarea, both on this page.
//   prepare(): mounts both and waits until the shelf has shown its drawer; fonts warmed.
//   type({ target, keys }): `keys` keystrokes at the end of the canvas body ("canvas") or of the
//     bare textarea ("bare"), each from the start of a frame to the end of the frame painted with
//     the new character.
// A keystroke is what the browser hands the page for a typed character: keydown, the new value
// with its input event, keyup.
import { useState } from "react";
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";

import { toEditorDraft, type EditorDraft } from "../../../web/notes/editor-draft";
import { mapDraft } from "../../../web/lib/xiaohongshu-api";
import { CanvasEditor } from "../../../web/notes/canvas/canvas-editor";
import type { DraftForm } from "../../../web/notes/drafts-panel/draft-form";
import { DialogHost } from "../../../web/shell/dialog-host";
import { settle, timeToPaint, type Timing, warmFonts } from "../../support/paint-timing";
import { draftRow, memoRows, referenceRows } from "./fixtures";
import "./styles.css";

type Target = "canvas" | "bare";

declare global {
  interface Window {
    __bench: {
      prepare: (options: { memos: number; references: number }) => Promise<{ shelfText: number; memosShown: number }>;
      type: (options: { target: Target; keys: number }) => Promise<Timing[]>;
    };
  }
}

const root = createRoot(document.getElementById("root")!);
const answers = new Map<string, string>();
const realFetch = window.fetch.bind(window);
window.fetch = (input: RequestInfo | URL, init?: RequestInit) => {
  const address = new URL(input instanceof Request ? input.url : String(input), location.href);
  for (const [path, body] of answers) {
    if (address.pathname.endsWith(path)) return Promise.resolve(new Response(body, { headers: { "Content-Type": "application/json" } }));
  }
  if (address.origin !== location.origin) return Promise.resolve(new Response(JSON.stringify({ success: false, message: "offline" }), { status: 200 }));
  return realFetch(input, init);
};

function Page({ draft }: { draft: EditorDraft }) {
  const [bare, setBare] = useState(draft.content);
  return (
    <DialogHost>
      <div className="flex h-screen w-screen flex-col overflow-hidden">
        <textarea data-bare aria-label="bare" className="h-24 shrink-0 border-b p-2 text-sm" value={bare} onChange={(event) => setBare(event.target.value)} />
        <div className="min-h-0 flex-1 p-4">
          <CanvasEditor
            draft={draft}
            // Saving answers nothing: the benchmark times typing, not the service.
            onSave={async (_form: DraftForm) => null}
            onPublish={async () => undefined}
            onDelete={async () => undefined}
            onUploadImage={async () => null}
          />
        </div>
      </div>
    </DialogHost>
  );
}

const setValue = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value")!.set!;
const CHARS = "通勤穿搭一周不重样早八平价好物";

function keystroke(area: HTMLTextAreaElement, char: string) {
  area.dispatchEvent(new KeyboardEvent("keydown", { key: char, bubbles: true }));
  setValue.call(area, area.value + char);
  area.dispatchEvent(new InputEvent("input", { bubbles: true, inputType: "insertText", data: char }));
  area.dispatchEvent(new KeyboardEvent("keyup", { key: char, bubbles: true }));
}

const areaOf = (target: Target) =>
  (target === "bare" ? document.querySelector("textarea[data-bare]") : document.querySelector('[data-testid="canvas-editor"] textarea[aria-label="正文"]')) as HTMLTextAreaElement;

window.__bench = {
  prepare: async ({ memos, references }) => {
    const row = draftRow();
    answers.set(`/v1/drafts/${row.id}/notes`, JSON.stringify({ success: true, data: memoRows(memos) }));
    const refs = referenceRows(references);
    answers.set(`/v1/drafts/${row.id}/references`, JSON.stringify({ success: true, data: { references: refs, enriched: {} } }));
    await warmFonts(root, [row.content, "配图组 封面 图 这篇笔记 选题 AI 笔记 素材 对标 备忘 引用 已保存 未保存"]);
    // The pictures are data addresses, which the page shows as they are.
    flushSync(() => root.render(<Page draft={{ ...toEditorDraft(mapDraft(row)), images: row.images }} />));
    // The shelf's drawer has loaded once its text stops growing.
    let last = -1;
    for (let i = 0; i < 100; ++i) {
      await settle(5);
      const text = document.querySelector('[data-testid="canvas-editor"]')?.textContent?.length ?? 0;
      if (text === last) break;
      last = text;
    }
    // The memos the drawer lists (their titles), so a run says that the shelf was full.
    const memosShown = [...document.querySelectorAll('[data-testid="canvas-editor"] *')].filter((element) => element.childElementCount === 0 && /^备忘 \d+$/.test(element.textContent ?? "")).length;
    return { shelfText: last, memosShown };
  },
  type: async ({ target, keys }) => {
    const area = areaOf(target);
    area.focus();
    const timings: Timing[] = [];
    for (let i = 0; i < keys; ++i) {
      const char = CHARS[i % CHARS.length]!;
      const wanted = area.value.length + 1;
      const { started: _, ...timing } = await timeToPaint(
        () => keystroke(area, char),
        () => area.value.length === wanted && (target === "bare" || document.querySelector('[data-testid="body-counter"]')?.textContent?.startsWith(`${wanted} 字`) === true),
        { checkAtOnce: true, observe: { subtree: true, childList: true, characterData: true }, what: `the ${target} keystroke` },
      );
      timings.push(timing);
    }
    await settle(3);
    return timings;
  },
};
