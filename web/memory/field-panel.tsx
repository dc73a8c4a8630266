// The right panel for one profile or preference field: the Markdown preview or the text area, the
// mode toggle, the status line and "立即保存"; the account snapshot adds its own tools above it.
import { MarkdownText } from "../messages";
import { Button } from "../ui/button";
import { cn } from "../ui/cn";
import { AccountSnapshotTools } from "./account-snapshot-tools";
import { ACCOUNT_SNAPSHOT_KEY, fieldHint, type MemoryField } from "./memory-fields";
import { PRIMARY_BUTTON } from "./memory-look";
import type { FieldEditor } from "./use-field-editor";

function saveTitle(editor: FieldEditor): string {
  if (editor.mode !== "edit") return "切到「编辑」才能改";
  return editor.dirty ? "立即保存 (停手 1.5s 也会自动保存)" : "没有未保存改动";
}

export function FieldPanel({ field, editor }: { field: MemoryField; editor: FieldEditor }) {
  const { loaded, text, mode, saving, dirty } = editor;
  const blank = text.trim() === "";
  const preview = mode === "preview" && !blank;
  const canSave = mode === "edit" && loaded && !saving && dirty;

  return (
    <div className="flex min-h-0 flex-1 flex-col gap-3">
      <header className="flex items-start justify-between gap-4">
        <div className="min-w-0">
          <h2 className="text-lg font-semibold">{field.label}</h2>
          <p className="mt-0.5 text-xs text-muted-foreground">{fieldHint(field.key)}</p>
        </div>
        <div className="flex shrink-0 items-center gap-2">
          <span role="status" aria-label="保存状态" className="text-xs text-muted-foreground">
            {editor.statusLine}
          </span>
          {loaded && !blank && (
            <Button
              variant="outline"
              size="sm"
              title={mode === "preview" ? "切到编辑模式 (textarea)" : "切回预览 (markdown 渲染)"}
              onClick={() => editor.setMode(mode === "preview" ? "edit" : "preview")}
            >
              {mode === "preview" ? "编辑" : "预览"}
            </Button>
          )}
          <Button size="sm" className={PRIMARY_BUTTON} disabled={!canSave} title={saveTitle(editor)} onClick={editor.saveNow}>
            {saving ? "保存中..." : "立即保存"}
          </Button>
        </div>
      </header>

      {field.key === ACCOUNT_SNAPSHOT_KEY && loaded && (
        <AccountSnapshotTools text={text} onSynced={editor.takeSyncedText} blocked={saving} />
      )}

      {!loaded ? (
        <p className="text-sm text-muted-foreground">加载中...</p>
      ) : preview ? (
        <div
          role="button"
          tabIndex={0}
          title="点击进入编辑"
          data-slot="preview"
          onClick={() => editor.setMode("edit")}
          onKeyDown={(event) => event.key === "Enter" && editor.setMode("edit")}
          className="min-h-40 shrink-0 cursor-text rounded-lg border border-black/5 bg-white p-4 [&_h4]:mt-3 [&_h4]:mb-1 [&_h4]:font-semibold"
        >
          <MarkdownText text={text} />
        </div>
      ) : (
        <textarea
          aria-label={field.label}
          value={text}
          placeholder={field.placeholder}
          onChange={(event) => editor.type(event.target.value)}
          className={cn(
            "min-h-72 flex-1 resize-none rounded-lg border border-black/10 bg-white p-4 font-mono text-sm leading-relaxed",
            "focus-visible:ring-2 focus-visible:ring-[#CF4217]/30 focus-visible:outline-none",
          )}
        />
      )}

    </div>
  );
}
