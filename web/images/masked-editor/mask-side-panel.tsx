// The editor's right-hand column: what to do, the boxes drawn so far, the mode and the quality, the
// global instruction and the send button.
import { Send } from "lucide-react";
import type { KeyboardEvent } from "react";

import { Button } from "../../ui/button";
import { cn } from "../../ui/cn";
import { GPT_IMAGE_QUALITIES } from "../studio/image-options";
import { MAX_REFERENCED_BOXES, referencedBoxCount, type MaskBox, type MaskTool } from "./mask-geometry";

const STRICT_TIP = "框 / 笔刷区域作为 mask 硬约束 — 模型只在该区域重画, 框外像素原封不动. 适合「换掉这块」场景.";
const FREE_TIP = "不传 mask — 红框只是给 AI 看的视觉 hint, 模型可整图重画. 适合「整体换风格 / 大改」场景.";

export interface MaskSidePanelProps {
  tool: MaskTool;
  boxes: readonly MaskBox[];
  hasMarks: boolean;
  strict: boolean;
  onStrict(strict: boolean): void;
  quality: string;
  onQuality(quality: string): void;
  globalPrompt: string;
  onGlobalPrompt(prompt: string): void;
  onSendKey(event: KeyboardEvent<HTMLTextAreaElement>): void;
  canSend: boolean;
  submitting: boolean;
  shortcut: string;
  onSend(): void;
}

function Section({ title, aside, children }: { title: string; aside?: React.ReactNode; children: React.ReactNode }) {
  return (
    <section className="flex flex-col gap-1.5">
      <h3 className="flex items-baseline gap-1 text-xs font-semibold text-foreground">
        {title}
        {aside}
      </h3>
      {children}
    </section>
  );
}

const choice = (active: boolean) =>
  cn(
    "flex-1 cursor-pointer rounded-md border px-2 py-1.5 text-left text-xs transition-colors disabled:cursor-not-allowed disabled:opacity-60",
    active ? "border-[#FF3B30] bg-[#FF3B30]/5 text-foreground" : "border-input bg-card text-muted-foreground hover:bg-accent",
  );

export function MaskSidePanel(props: MaskSidePanelProps) {
  const { boxes, submitting } = props;
  const references = referencedBoxCount(boxes);
  const labelled = boxes.some((box) => box.label.trim() !== "");
  return (
    <aside className="flex w-[300px] shrink-0 flex-col gap-4 overflow-y-auto border-l bg-card p-4 text-sm">
      <Section title="改图提示">
        <p className="text-xs text-muted-foreground">
          {props.tool === "box" ? "用框圈出要改的区域, 给每个框写一句" : "用笔刷涂抹要重绘的位置, 写下想改成什么"}
        </p>
      </Section>
      <Section title="源图准备">
        <p className="text-xs text-muted-foreground">用户在这张图上做局部精修. 服务: GPT-Image · 输出: PNG · 背景: 跟随原图</p>
      </Section>
      <Section
        title={`框选预览 · ${boxes.length}`}
        aside={
          <span className="font-normal text-muted-foreground">
            · 参考图 {references}/{MAX_REFERENCED_BOXES} <span className="ml-1">点框旁输入</span>
          </span>
        }
      >
        {boxes.length > 0 && (
          <ol className="flex flex-col gap-1">
            {boxes.map((box, index) => (
              <li key={box.id} data-box-preview={index + 1} className="flex items-center gap-2 text-xs">
                <span className="flex size-5 shrink-0 items-center justify-center rounded bg-[#FF3B30] font-bold text-white">{index + 1}</span>
                <span className={cn("min-w-0 flex-1 truncate", !box.label.trim() && "text-muted-foreground")}>{box.label.trim() || "未写说明"}</span>
                {box.referenceImage && <img src={box.referenceImage} alt={`框 ${index + 1} 的参考图`} className="size-6 shrink-0 rounded object-cover" />}
              </li>
            ))}
          </ol>
        )}
      </Section>
      <Section title="模式">
        <div className="flex gap-2">
          <button type="button" title={STRICT_TIP} disabled={submitting} aria-pressed={props.strict} className={choice(props.strict)} onClick={() => props.onStrict(true)}>
            严格框选
          </button>
          <button type="button" title={FREE_TIP} disabled={submitting} aria-pressed={!props.strict} className={choice(!props.strict)} onClick={() => props.onStrict(false)}>
            自由重绘
          </button>
        </div>
        {!props.strict && (
          <p role="note" className="rounded-md bg-warning-soft px-2 py-1.5 text-xs text-warning-on">
            ⚠ 自由重绘模式: 红框仅作建议, 模型可改全图. 想严格只在框内改回到「严格框选」.
          </p>
        )}
      </Section>
      <Section title="画质">
        <div className="flex gap-2">
          {GPT_IMAGE_QUALITIES.map((level) => (
            <button
              key={level.value}
              type="button"
              title={level.description}
              disabled={submitting}
              aria-pressed={props.quality === level.value}
              className={choice(props.quality === level.value)}
              onClick={() => props.onQuality(level.value)}
            >
              <span className="block font-medium">{level.label}</span>
              <span className="block text-[10px] leading-tight text-muted-foreground">{level.description}</span>
            </button>
          ))}
        </div>
      </Section>
      <Section title="全局补充 (可选)" aside={labelled ? <span className="font-normal text-success-on">框选已说明, 可直接发送</span> : undefined}>
        <textarea
          aria-label="全局补充 (可选)"
          value={props.globalPrompt}
          disabled={submitting}
          onChange={(event) => props.onGlobalPrompt(event.target.value)}
          onKeyDown={props.onSendKey}
          rows={4}
          className="w-full resize-none rounded-md border border-input bg-card px-2 py-1.5 text-xs focus-visible:outline-none focus-visible:ring-1 focus-visible:ring-ring"
        />
      </Section>
      <div className="mt-auto flex flex-col gap-2">
        {!props.hasMarks && <p className="text-xs text-muted-foreground">先在左侧图上画框或涂笔刷</p>}
        <Button onClick={props.onSend} disabled={!props.canSend || submitting} className="bg-[#FF3B30] text-white hover:bg-[#FF3B30]/90">
          <Send aria-hidden />
          {submitting ? "处理中..." : `发送 · ${props.shortcut}`}
        </Button>
        <p className="text-[11px] text-muted-foreground">结果出现在右栏抽屉"已完成生图", 可直接点"去发布"加入封面</p>
      </div>
    </aside>
  );
}
