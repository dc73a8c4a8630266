// The popover beside a card's tag button: check the blogger's tags, rename or recolour a tag,
// delete one, create one, and save the blogger's set.
import { Check, Pencil, Plus, Trash2 } from "lucide-react";
import { type RefObject, useEffect, useRef, useState } from "react";

import { confirmDialog, toast } from "../../../lib/dialogs";
import {
  type BloggerTag,
  createBloggerTagDef,
  deleteBloggerTagDef,
  listBloggerTagDefs,
  setBloggerTags,
  updateBloggerTagDef,
} from "../../../lib/xiaohongshu-api";
import { Button } from "../../../ui/button";
import { CloseButton } from "../../../ui/close-button";
import { cn } from "../../../ui/cn";
import { Input } from "../../../ui/input";
import { NEW_TAG_PALETTE, safeTagColor, TAG_PALETTE } from "../tag-color";
import { toggledKey, withKey } from "../../../lib/set-change";
import { hasMyAccountTag } from "./library-rows";
import { failureText } from "./library-texts";
import type { AppliedTags } from "./use-blogger-library";

export interface BloggerTagEditorProps {
  userId: string;
  currentTags: readonly BloggerTag[];
  allTags: readonly BloggerTag[];
  onClose: () => void;
  onApplied: (applied: AppliedTags) => void;
  anchorRef: RefObject<HTMLElement | null>;
}

const idOf = (tag: BloggerTag) => String(tag.id);

function Swatches({ colors, chosen, onPick }: { colors: readonly string[]; chosen: string; onPick: (color: string) => void }) {
  return (
    <div className="flex flex-wrap gap-1.5" role="radiogroup" aria-label="颜色">
      {colors.map((color) => (
        <button
          key={color}
          type="button"
          role="radio"
          aria-checked={chosen === color}
          aria-label={color}
          onClick={() => onPick(color)}
          className={cn("size-5 cursor-pointer rounded-full border-2", chosen === color ? "border-foreground" : "border-transparent")}
          style={{ backgroundColor: color }}
        />
      ))}
    </div>
  );
}

export function BloggerTagEditor({ userId, currentTags, allTags, onClose, onApplied, anchorRef }: BloggerTagEditorProps) {
  const [defs, setDefs] = useState<BloggerTag[]>(() => [...allTags]);
  const [checked, setChecked] = useState<ReadonlySet<string>>(() => new Set(currentTags.map(idOf)));
  const [editing, setEditing] = useState<{ id: string; name: string; color: string } | null>(null);
  const [creating, setCreating] = useState<{ name: string; color: string } | null>(null);
  const [busy, setBusy] = useState(false);
  const panel = useRef<HTMLDivElement>(null);
  const latestClose = useRef(onClose);
  latestClose.current = onClose;
  // The delete question shows outside the popover; answering it must not close the editor, or
  // the deleted tag would never leave the editor's list.
  const asking = useRef(false);
  const askingEnd = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(askingEnd.current), []);

  // Attached a tick after opening, so the press that opened the editor does not close it again.
  useEffect(() => {
    const onPress = (event: MouseEvent) => {
      const target = event.target;
      if (asking.current || !(target instanceof Node)) return;
      if (panel.current?.contains(target) || anchorRef.current?.contains(target)) return;
      latestClose.current();
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape" && !asking.current) latestClose.current();
    };
    const attach = setTimeout(() => {
      document.addEventListener("mousedown", onPress);
      document.addEventListener("keydown", onKey);
    }, 0);
    return () => {
      clearTimeout(attach);
      document.removeEventListener("mousedown", onPress);
      document.removeEventListener("keydown", onKey);
    };
  }, [anchorRef]);

  const toggle = (tag: BloggerTag) => setChecked((set) => toggledKey(set, idOf(tag)));

  const saveEdit = async () => {
    if (!editing) return;
    const tag = defs.find((known) => idOf(known) === editing.id);
    if (!tag) return;
    const name = editing.name.trim();
    if (!tag.builtin && !name) return;
    setBusy(true);
    try {
      const updated = await updateBloggerTagDef(tag.id, tag.builtin ? { color: editing.color || tag.color } : { name, color: editing.color || tag.color });
      setDefs((list) => list.map((known) => (idOf(known) === editing.id ? { ...known, ...updated } : known)));
      setEditing(null);
    } catch (error) {
      toast.error(failureText(error, "更新失败"));
    } finally {
      setBusy(false);
    }
  };

  const remove = async (tag: BloggerTag) => {
    asking.current = true;
    const confirmed = await confirmDialog(`删除标签「${tag.name}」？\n所有博主身上的该标签会一起被清除。`, { title: "删除标签", confirmText: "删除", variant: "danger" });
    // The press or key that answered the question is still on its way to the document.
    askingEnd.current = setTimeout(() => {
      asking.current = false;
    }, 0);
    if (!confirmed) return;
    setBusy(true);
    try {
      await deleteBloggerTagDef(tag.id);
      setDefs((list) => list.filter((known) => idOf(known) !== idOf(tag)));
      setChecked((set) => withKey(set, idOf(tag), false));
      if (editing?.id === idOf(tag)) setEditing(null);
    } catch (error) {
      toast.error(failureText(error, "删除失败"));
    } finally {
      setBusy(false);
    }
  };

  const create = async () => {
    if (!creating) return;
    const name = creating.name.trim();
    if (!name) return;
    if (defs.some((tag) => tag.name === name)) {
      toast.error("已有同名标签");
      return;
    }
    setBusy(true);
    try {
      const tag = await createBloggerTagDef({ name, color: creating.color });
      setDefs((list) => [...list, tag]);
      setChecked((set) => withKey(set, idOf(tag), true));
      setCreating(null);
    } catch (error) {
      toast.error(failureText(error, "创建失败"));
    } finally {
      setBusy(false);
    }
  };

  const save = async () => {
    setBusy(true);
    try {
      const ids = defs.filter((tag) => checked.has(idOf(tag))).map((tag) => tag.id);
      const newTags = await setBloggerTags(userId, ids);
      const reloaded = await listBloggerTagDefs().catch(() => [] as BloggerTag[]);
      onApplied({ newTags, allTags: reloaded.length > 0 ? reloaded : defs, hadSelf: hasMyAccountTag(currentTags), hasSelf: hasMyAccountTag(newTags) });
      onClose();
    } catch (error) {
      toast.error(failureText(error, "保存失败"));
      setBusy(false);
    }
  };

  return (
    <div
      ref={panel}
      role="dialog"
      aria-label="编辑标签"
      onClick={(event) => event.stopPropagation()}
      className="absolute right-0 top-full z-50 mt-2 flex w-72 cursor-default flex-col gap-3 rounded-md border bg-popover p-3 text-left text-popover-foreground shadow-lg"
    >
      <div className="flex items-center justify-between">
        <h3 className="text-sm font-semibold">编辑标签</h3>
        <CloseButton onClick={onClose} className="text-muted-foreground hover:bg-accent" />
      </div>
      {defs.length === 0 ? (
        <p className="py-2 text-center text-xs text-muted-foreground">暂无标签</p>
      ) : (
        <ul className="flex max-h-60 flex-col gap-1 overflow-y-auto" aria-label="标签">
          {defs.map((tag) => {
            const color = safeTagColor(tag.color);
            const isEditing = editing?.id === idOf(tag);
            return (
              <li key={idOf(tag)} className="flex flex-col gap-2 rounded-md px-1 py-0.5 hover:bg-accent/50">
                <div className="flex items-center gap-2">
                  <label className="flex min-w-0 flex-1 cursor-pointer items-center gap-2 text-sm">
                    <input type="checkbox" checked={checked.has(idOf(tag))} onChange={() => toggle(tag)} className="size-4 accent-primary" />
                    <span className="size-2.5 shrink-0 rounded-full" style={{ backgroundColor: color }} aria-hidden />
                    <span className="truncate">{tag.name}</span>
                    {tag.builtin && <span className="shrink-0 text-[11px] text-muted-foreground">(内置)</span>}
                  </label>
                  <button
                    type="button"
                    title={tag.builtin ? "改颜色" : "改名/换色"}
                    aria-label={`${tag.builtin ? "改颜色" : "改名/换色"}：${tag.name}`}
                    onClick={() => setEditing(isEditing ? null : { id: idOf(tag), name: tag.name, color })}
                    className="cursor-pointer rounded p-1 text-muted-foreground hover:bg-accent hover:text-foreground"
                  >
                    <Pencil className="size-3.5" aria-hidden />
                  </button>
                  {!tag.builtin && (
                    <button
                      type="button"
                      title="删除标签"
                      aria-label={`删除标签：${tag.name}`}
                      disabled={busy}
                      onClick={() => void remove(tag)}
                      className="cursor-pointer rounded p-1 text-muted-foreground hover:bg-danger/10 hover:text-danger disabled:opacity-50"
                    >
                      <Trash2 className="size-3.5" aria-hidden />
                    </button>
                  )}
                </div>
                {isEditing && editing && (
                  <div className="flex flex-col gap-2 rounded-md border bg-card p-2">
                    <Swatches colors={TAG_PALETTE} chosen={editing.color} onPick={(picked) => setEditing({ ...editing, color: picked })} />
                    <div className="flex items-center gap-1.5">
                      <Input
                        aria-label="标签名"
                        value={editing.name}
                        disabled={Boolean(tag.builtin)}
                        placeholder={tag.builtin ? "内置标签不可改名" : "标签名"}
                        maxLength={20}
                        onChange={(event) => setEditing({ ...editing, name: event.target.value })}
                        onKeyDown={(event) => {
                          if (event.key === "Enter" && !event.nativeEvent.isComposing) void saveEdit();
                        }}
                        className="h-8 text-xs"
                      />
                      <Button size="icon" variant="outline" aria-label="保存修改" disabled={busy} onClick={() => void saveEdit()} className="size-8 shrink-0">
                        <Check aria-hidden />
                      </Button>
                    </div>
                  </div>
                )}
              </li>
            );
          })}
        </ul>
      )}
      {creating ? (
        <div className="flex flex-col gap-2 rounded-md border bg-card p-2">
          <Input
            autoFocus
            aria-label="新标签名"
            placeholder="新标签名"
            value={creating.name}
            maxLength={20}
            onChange={(event) => setCreating({ ...creating, name: event.target.value })}
            onKeyDown={(event) => {
              if (event.nativeEvent.isComposing) return;
              if (event.key === "Enter") void create();
              if (event.key === "Escape") {
                event.stopPropagation();
                setCreating(null);
              }
            }}
            className="h-8 text-xs"
          />
          <Swatches colors={NEW_TAG_PALETTE} chosen={creating.color} onPick={(picked) => setCreating({ ...creating, color: picked })} />
        </div>
      ) : (
        <button
          type="button"
          onClick={() => setCreating({ name: "", color: TAG_PALETTE[0] })}
          className="flex cursor-pointer items-center gap-1 self-start rounded px-1 py-0.5 text-xs text-primary hover:bg-primary/10"
        >
          <Plus className="size-3.5" aria-hidden />
          新建标签
        </button>
      )}
      <div className="flex justify-end gap-2 border-t pt-2">
        <Button size="sm" variant="ghost" onClick={onClose}>
          取消
        </Button>
        <Button size="sm" disabled={busy} onClick={() => void save()}>
          保存
        </Button>
      </div>
    </div>
  );
}
