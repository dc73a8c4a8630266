// The "加对标" picker: collected bloggers or library notes that are not benchmarks yet, with a
// search and an optional reason, or an id pasted by hand.
import { Heart, Search } from "lucide-react";
import { type ReactNode, useEffect, useRef, useState } from "react";

import { proxiedImageUrl } from "../../lib/image-utils";
import type { QueriedUser } from "../../lib/xiaohongshu-api";
import { Button } from "../../ui/button";
import { CloseButton } from "../../ui/close-button";
import { cn } from "../../ui/cn";
import { Input } from "../../ui/input";
import { Spinner } from "../../ui/spinner";
import { loadCollectedBloggers, loadLibraryNotes } from "./benchmark-actions";
import {
  type BenchmarkAddition,
  type BenchmarkKind,
  MANUAL_ID_PLACEHOLDERS,
  manualBenchmark,
  type PickableNote,
  pickableBloggers,
  pickableNotes,
  pickedBlogger,
  pickedNote,
  pickerEmptyText,
  type PickerList,
  SEARCH_PLACEHOLDERS,
} from "./benchmark-picks";
import { Initials } from "./benchmark-rows";
import { formatFigure } from "./figures";
import { UNAVAILABLE_TEXT } from "./panel-texts";

export interface BenchmarkPickerProps {
  addedBloggerIds: ReadonlySet<string>;
  addedNoteIds: ReadonlySet<string>;
  /** Writes the reference; true once it is written. */
  onAdd: (addition: BenchmarkAddition) => Promise<boolean>;
  onWarn: (message: string) => void;
  onClose: () => void;
}

const KIND_LABELS: Readonly<Record<BenchmarkKind, string>> = { blogger: "博主", note: "笔记" };

type Collected<T> = { state: "loading" } | { state: "failed" } | { state: "ready"; items: T[] };

// Each list is read once per opening of the picker, when its kind is first shown.
function useCollected<T>(wanted: boolean, load: () => Promise<T[] | null>): Collected<T> {
  const [collected, setCollected] = useState<Collected<T>>({ state: "loading" });
  const started = useRef(false);
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);
  useEffect(() => {
    if (!wanted || started.current) return;
    started.current = true;
    void load().then((items) => {
      if (mounted.current) setCollected(items ? { state: "ready", items } : { state: "failed" });
    });
  }, [wanted, load]);
  return collected;
}

export function BenchmarkPicker({ addedBloggerIds, addedNoteIds, onAdd, onWarn, onClose }: BenchmarkPickerProps) {
  const [kind, setKind] = useState<BenchmarkKind>("blogger");
  const [reason, setReason] = useState("");
  const [search, setSearch] = useState("");
  const [manual, setManual] = useState(false);
  const [manualId, setManualId] = useState("");
  const [busy, setBusy] = useState(false);
  const bloggers = useCollected<QueriedUser>(kind === "blogger", loadCollectedBloggers);
  const notes = useCollected<PickableNote>(kind === "note", loadLibraryNotes);

  const add = async (addition: BenchmarkAddition) => {
    setBusy(true);
    try {
      return await onAdd(addition);
    } finally {
      setBusy(false);
    }
  };

  const addManual = async () => {
    const addition = manualBenchmark(kind, manualId, reason);
    if ("warning" in addition) {
      onWarn(addition.warning);
      return;
    }
    if (await add(addition)) setManualId("");
  };

  const switchKind = (next: BenchmarkKind) => {
    setKind(next);
    setSearch("");
  };

  return (
    <div role="region" aria-label="加对标" className="mx-3 mb-3 flex flex-col gap-2 rounded-lg border bg-card p-3 shadow-sm">
      <div className="flex items-center gap-1">
        {(["blogger", "note"] as const).map((each) => (
          <button
            key={each}
            type="button"
            aria-pressed={kind === each}
            onClick={() => switchKind(each)}
            className={cn(
              "cursor-pointer rounded-md px-2.5 py-1 text-xs font-medium",
              kind === each ? "bg-primary text-primary-foreground" : "text-muted-foreground hover:bg-accent",
            )}
          >
            {KIND_LABELS[each]}
          </button>
        ))}
        <CloseButton onClick={onClose} className="ml-auto text-muted-foreground hover:bg-accent" />
      </div>
      <Input
        aria-label="加对标理由"
        value={reason}
        onChange={(event) => setReason(event.target.value)}
        placeholder="为什么加 (可选, 比如 标题套路 / 封面风格)"
        className="h-8 text-xs"
      />
      {manual ? (
        <div className="flex flex-col gap-2">
          <Input
            aria-label="手动 ID"
            value={manualId}
            onChange={(event) => setManualId(event.target.value)}
            onKeyDown={(event) => {
              if (event.key === "Enter" && !event.nativeEvent.isComposing) void addManual();
            }}
            placeholder={MANUAL_ID_PLACEHOLDERS[kind]}
            className="h-8 text-xs"
          />
          <div className="flex items-center gap-2">
            <Button size="sm" disabled={busy} onClick={() => void addManual()}>
              {busy ? "加入中..." : "加入对标库"}
            </Button>
            <Button size="sm" variant="ghost" onClick={() => setManual(false)}>
              ← 返回选库
            </Button>
          </div>
        </div>
      ) : (
        <>
          <div className="relative">
            <Search className="pointer-events-none absolute left-2.5 top-1/2 size-3.5 -translate-y-1/2 text-muted-foreground" aria-hidden />
            <Input
              aria-label="搜索"
              value={search}
              onChange={(event) => setSearch(event.target.value)}
              placeholder={SEARCH_PLACEHOLDERS[kind]}
              className="h-8 pl-8 text-xs"
            />
          </div>
          {kind === "blogger" ? (
            <CollectedList
              collected={bloggers}
              list={(items) => pickableBloggers(items, addedBloggerIds, search)}
              kind="blogger"
              render={(user) => (
                <PickerRow
                  key={user.user_id}
                  disabled={busy}
                  onPick={() => void add(pickedBlogger(user, reason))}
                  picture={<PickerAvatar avatar={user.avatar} name={user.nickname || user.user_id} />}
                  title={user.nickname || user.user_id}
                  detail={`${formatFigure(user.fans)} 粉 · ${user.user_id}`}
                />
              )}
            />
          ) : (
            <CollectedList
              collected={notes}
              list={(items) => pickableNotes(items, addedNoteIds, search)}
              kind="note"
              render={(note) => (
                <PickerRow
                  key={note.noteId}
                  disabled={busy}
                  onPick={() => void add(pickedNote(note, reason))}
                  picture={<PickerCover cover={note.cover} />}
                  title={note.title || note.noteId}
                  detail={
                    <>
                      {note.author && <span className="truncate">@{note.author}</span>}
                      <Heart className="size-3 shrink-0" aria-hidden />
                      {formatFigure(note.likes)}
                    </>
                  }
                />
              )}
            />
          )}
          <button type="button" onClick={() => setManual(true)} className="cursor-pointer self-start text-xs text-primary hover:underline">
            找不到? 手动粘 ID 加 →
          </button>
        </>
      )}
    </div>
  );
}

interface CollectedListProps<T> {
  collected: Collected<T>;
  list: (items: T[]) => PickerList<T>;
  kind: BenchmarkKind;
  render: (item: T) => ReactNode;
}

function CollectedList<T>({ collected, list, kind, render }: CollectedListProps<T>) {
  if (collected.state === "loading") {
    return (
      <div className="flex justify-center py-4">
        <Spinner />
      </div>
    );
  }
  if (collected.state === "failed") return <p className="py-3 text-center text-xs text-muted-foreground">{UNAVAILABLE_TEXT}</p>;
  const picked = list(collected.items);
  const empty = pickerEmptyText(kind, picked);
  if (empty) return <p className="py-3 text-center text-xs text-muted-foreground">{empty}</p>;
  return (
    <ul aria-label={kind === "blogger" ? "可选博主" : "可选笔记"} className="flex max-h-64 flex-col gap-0.5 overflow-y-auto">
      {picked.shown.map(render)}
    </ul>
  );
}

interface PickerRowProps {
  disabled: boolean;
  onPick: () => void;
  picture: ReactNode;
  title: string;
  detail: ReactNode;
}

function PickerRow({ disabled, onPick, picture, title, detail }: PickerRowProps) {
  return (
    <li>
      <button
        type="button"
        disabled={disabled}
        onClick={onPick}
        className="flex w-full cursor-pointer items-center gap-2 rounded-md px-1.5 py-1 text-left hover:bg-accent disabled:cursor-wait disabled:opacity-60"
      >
        {picture}
        <span className="flex min-w-0 flex-1 flex-col">
          <span className="truncate text-xs font-medium text-foreground">{title}</span>
          <span className="flex min-w-0 items-center gap-1 text-[11px] text-muted-foreground">{detail}</span>
        </span>
      </button>
    </li>
  );
}

function PickerAvatar({ avatar, name }: { avatar: string; name: string }) {
  const [broken, setBroken] = useState(false);
  const address = proxiedImageUrl(avatar);
  if (!address || broken) return <Initials name={name} className="size-7 text-[10px]" />;
  return <img src={address} alt="" onError={() => setBroken(true)} className="size-7 shrink-0 rounded-full object-cover" />;
}

function PickerCover({ cover }: { cover: string }) {
  const [broken, setBroken] = useState(false);
  if (!cover || broken) return <span className="h-10 w-[30px] shrink-0 rounded bg-muted" aria-hidden />;
  return <img src={cover} alt="" onError={() => setBroken(true)} className="h-10 w-[30px] shrink-0 rounded object-cover" />;
}
