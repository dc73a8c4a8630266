// The global field editor: the stored profile and preference maps, the text being edited, its
// mode and saving, the autosave 1.5 s after the last change, and switching items without losing
// what was typed.
import { useCallback, useEffect, useRef, useState } from "react";

import { toast } from "../lib/dialogs";
import { errorText } from "../lib/error-text";
import { memoryApi, type GlobalMemory } from "../lib/memory-api";
import { createTagLogger } from "../lib/tag-logger";
import { selectionId, type MemoryField, type MemorySelection } from "./memory-fields";

const log = createTagLogger("MemoryPage");

export const AUTOSAVE_DELAY_MS = 1500;
const SAVED_NOTICE_MS = 2000;

export type EditorMode = "preview" | "edit";

function storedText(memory: GlobalMemory | null, field: MemoryField): string {
  return memory?.[field.group]?.[field.key] ?? "";
}

export function useFieldEditor(initial: MemorySelection) {
  const [memory, setMemory] = useState<GlobalMemory | null>(null);
  const [selection, setSelection] = useState<MemorySelection>(initial);
  const [text, setText] = useState("");
  const [mode, setMode] = useState<EditorMode>("preview");
  // The id of the item whose save is on its way; an old item's save may outlive a switch.
  const [savingId, setSavingId] = useState<string | null>(null);
  const [message, setMessage] = useState("");
  const noticeTimer = useRef<ReturnType<typeof setTimeout>>();
  const autosaveTimer = useRef<ReturnType<typeof setTimeout>>();
  // Texts on their way to the service by item id, so that coming back to an item whose save has
  // not answered yet shows what was typed rather than the older stored text.
  const sending = useRef(new Map<string, string>());
  // A synced account snapshot waits for the user's look: until they edit or save it, it is only
  // on screen and is dropped when they move on, never saved over what they stored.
  const synced = useRef<string | null>(null);

  const field = selection.kind === "field" ? selection.field : null;
  const currentId = selectionId(selection);
  const current = useRef(currentId);
  current.current = currentId;

  const loaded = memory !== null;
  const stored = field ? storedText(memory, field) : "";
  const dirty = field !== null && loaded && text !== stored;
  const unsaved = dirty && text !== synced.current;
  const saving = savingId !== null && savingId === currentId;

  useEffect(() => {
    let live = true;
    memoryApi
      .getGlobalMemory()
      .then((answer) => ({ profile: answer?.profile ?? {}, preferences: answer?.preferences ?? {} }))
      .catch((error: unknown) => {
        log.error("加载全局记忆失败:", error);
        return { profile: {}, preferences: {} };
      })
      .then((next) => {
        if (!live) return;
        setMemory(next);
        // Nothing could be typed before the maps arrived: the editor shows "加载中..." until then.
        setSelection((selected) => {
          if (selected.kind === "field") setText(storedText(next, selected.field));
          return selected;
        });
      });
    return () => {
      live = false;
    };
  }, []);

  useEffect(() => () => clearTimeout(noticeTimer.current), []);

  const showMessage = (text: string, forMs?: number) => {
    clearTimeout(noticeTimer.current);
    setMessage(text);
    if (forMs !== undefined) noticeTimer.current = setTimeout(() => setMessage(""), forMs);
  };

  // The result only reaches the editor while the saved field is still the one on screen.
  const save = useCallback(async (target: MemoryField, content: string, afterwards?: () => void) => {
    const id = selectionId({ kind: "field", field: target });
    setSavingId(id);
    sending.current.set(id, content);
    try {
      if (target.group === "profile") await memoryApi.updateGlobalProfile(target.key, content);
      else await memoryApi.updateGlobalPreferences(target.key, content);
      setMemory((known) => known && { ...known, [target.group]: { ...known[target.group], [target.key]: content } });
      if (current.current === id) {
        showMessage("已保存", SAVED_NOTICE_MS);
        afterwards?.();
      }
    } catch (error) {
      const failure = `保存失败: ${errorText(error)}`;
      if (current.current === id) showMessage(failure);
      else toast.error(`「${target.label}」${failure}`);
    } finally {
      if (sending.current.get(id) === content) sending.current.delete(id);
      setSavingId((busy) => (busy === id ? null : busy));
    }
  }, []);

  useEffect(() => {
    if (!field || mode !== "edit" || !loaded || saving || !unsaved) return;
    autosaveTimer.current = setTimeout(() => void save(field, text), AUTOSAVE_DELAY_MS);
    return () => clearTimeout(autosaveTimer.current);
  }, [field, mode, loaded, saving, unsaved, text, save]);

  // What was typed is saved under its own field before another item takes the editor.
  const select = (next: MemorySelection) => {
    if (selectionId(next) === currentId) return;
    clearTimeout(autosaveTimer.current);
    if (field && unsaved) void save(field, text);
    synced.current = null;
    clearTimeout(noticeTimer.current);
    setMessage("");
    setSelection(next);
    setText(next.kind === "field" ? (sending.current.get(selectionId(next)) ?? storedText(memory, next.field)) : "");
    setMode("preview");
  };

  const latest = useRef({ field, unsaved, text, save });
  latest.current = { field, unsaved, text, save };
  // Leaving the page (back to the chat, another route) keeps what was typed too.
  useEffect(
    () => () => {
      const { field: open, unsaved: typedUnsaved, text: typed, save: store } = latest.current;
      clearTimeout(autosaveTimer.current);
      if (open && typedUnsaved) void store(open, typed);
    },
    [],
  );

  const saveNow = () => {
    if (!field || mode !== "edit" || !loaded || saving || !dirty) return;
    clearTimeout(autosaveTimer.current);
    // Saved by the user's own say: from now on it is theirs like typed text.
    synced.current = null;
    void save(field, text, () => setMode("preview"));
  };

  // A blank field shows its text area in either mode; typing there is editing.
  const type = (typed: string) => {
    synced.current = null;
    setText(typed);
    setMode("edit");
  };

  // A synced text waits for the user's look: shown in preview, where nothing saves by itself.
  const takeSyncedText = (snapshot: string) => {
    clearTimeout(autosaveTimer.current);
    synced.current = snapshot;
    setText(snapshot);
    setMode("preview");
  };

  const statusLine = saving ? "保存中..." : message || (dirty ? "未保存改动" : "");

  return { loaded, selection, field, text, type, mode, setMode, saving, dirty, statusLine, select, saveNow, takeSyncedText };
}

export type FieldEditor = ReturnType<typeof useFieldEditor>;
