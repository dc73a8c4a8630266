// The left column: who the blogger is, the AI profile (or the button that makes one), the action
// plan the user keeps, and the keywords the blogger was found under.
import { Sparkles } from "lucide-react";
import { useState, type ReactNode } from "react";

import { Avatar } from "../../avatar";
import { formatCount } from "../../../domain/scores";
import { Button } from "../../../ui/button";
import { Card } from "../../../ui/card";
import { Spinner } from "../../../ui/spinner";
import type { BloggerKeyword } from "../../../lib/xiaohongshu-api";
import type { BloggerProfileAnalysis } from "../blogger-profile-api";
import type { DetailBlogger } from "./blogger-figures";

export const AI_PROFILE_ANCHOR = "ai-profile";

function Figure({ label, value }: { label: string; value: string }) {
  return (
    <div className="flex flex-col items-center gap-0.5">
      <span className="text-sm font-semibold tabular-nums">{value}</span>
      <span className="text-[11px] text-muted-foreground">{label}</span>
    </div>
  );
}

function Block({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section aria-label={title} className="flex flex-col gap-1.5 border-t pt-3">
      <h3 className="text-xs font-semibold text-muted-foreground">{title}</h3>
      {children}
    </section>
  );
}

function Field({ label, value }: { label: string; value: string }) {
  if (value === "") return null;
  return (
    <p className="text-xs leading-relaxed">
      <span className="text-muted-foreground">{label}</span>
      {value}
    </p>
  );
}

function Points({ items, tone }: { items: readonly string[]; tone?: "good" | "bad" }) {
  if (items.length === 0) return <p className="text-xs text-muted-foreground">—</p>;
  const marker = tone === "good" ? "text-success" : tone === "bad" ? "text-danger" : "text-muted-foreground";
  return (
    <ul className="flex flex-col gap-1 text-xs leading-relaxed">
      {items.map((item, index) => (
        <li key={index} className="flex gap-1.5">
          <span className={marker} aria-hidden>
            •
          </span>
          <span>{item}</span>
        </li>
      ))}
    </ul>
  );
}

function ActionPlan({ onSave }: { onSave: (plan: string) => Promise<boolean> }) {
  const [text, setText] = useState("");
  const [saved, setSaved] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const isSaved = saved !== null && saved === text;
  return (
    <Block title="我的行动计划">
      <textarea
        aria-label="我的行动计划"
        value={text}
        onChange={(event) => setText(event.target.value)}
        placeholder="研究完这个博主后，你打算怎么做？记录下来沉淀到运营画像..."
        className="min-h-[72px] w-full resize-y rounded-md border bg-background px-2.5 py-2 text-xs outline-none focus-visible:ring-2 focus-visible:ring-ring"
      />
      <Button
        size="sm"
        variant="outline"
        disabled={text.trim() === "" || saving || isSaved}
        onClick={async () => {
          setSaving(true);
          const plan = text;
          if (await onSave(plan)) setSaved(plan);
          setSaving(false);
        }}
      >
        {isSaved ? "已保存" : "保存到画像"}
      </Button>
    </Block>
  );
}

export interface ProfileColumnProps {
  blogger: DetailBlogger;
  engagement: string;
  profile: BloggerProfileAnalysis | null;
  keywords: readonly BloggerKeyword[];
  analyzing: boolean;
  canAnalyze: boolean;
  onAnalyze: () => void;
  onSavePlan: (plan: string) => Promise<boolean>;
}

export function ProfileColumn({ blogger, engagement, profile, keywords, analyzing, canAnalyze, onAnalyze, onSavePlan }: ProfileColumnProps) {
  const takeaways = profile?.operationalTakeaways;
  return (
    <aside aria-label="博主档案" className="flex w-[300px] shrink-0 flex-col gap-4">
      <Card className="flex flex-col items-center gap-2 p-5 text-center">
        <Avatar src={blogger.avatar} name={blogger.nickname} className="size-16 text-xl" />
        <h2 className="text-base font-semibold">{blogger.nickname || "未命名博主"}</h2>
        <p className="text-xs text-muted-foreground">
          {blogger.redId && <span>@{blogger.redId}</span>}
          {blogger.redId && blogger.ipLocation && <span> · </span>}
          {blogger.ipLocation && <span>IP {blogger.ipLocation}</span>}
        </p>
        {blogger.description && <p className="whitespace-pre-line text-xs leading-relaxed text-muted-foreground">{blogger.description}</p>}
        <div className="grid w-full grid-cols-4 gap-1 border-t pt-3">
          <Figure label="粉丝" value={formatCount(blogger.fans)} />
          <Figure label="关注" value={formatCount(blogger.follows)} />
          <Figure label="获赞" value={formatCount(blogger.interactions)} />
          <Figure label="互动率" value={engagement} />
        </div>
      </Card>

      <Card id={AI_PROFILE_ANCHOR} role="region" aria-label="AI 画像" className="flex scroll-mt-4 flex-col gap-3 p-5">
        <header className="flex items-center justify-between gap-2">
          <h2 className="flex items-center gap-1.5 text-sm font-semibold">
            <Sparkles className="size-4 text-primary" aria-hidden />
            AI 画像
          </h2>
          {profile && (
            <Button size="sm" variant="ghost" disabled={!canAnalyze || analyzing} onClick={onAnalyze}>
              {analyzing ? <Spinner /> : null}
              {analyzing ? "正在分析..." : "重新分析"}
            </Button>
          )}
        </header>
        {profile && takeaways ? (
          <>
            <Block title="健康度诊断">
              <span className="w-fit rounded-full bg-primary/10 px-2 py-0.5 text-xs font-medium text-primary">{profile.accountStatus.stage || "未知阶段"}</span>
              <Field label="" value={profile.accountStatus.healthSignal} />
              <Field label="增长建议：" value={profile.accountStatus.growthAdvice} />
            </Block>
            <Block title="人群与定位">
              <Field label="博主定位：" value={profile.positioning} />
              <Field label="受众画像：" value={profile.audienceProfile} />
              <Field label="差异化优势：" value={profile.competitiveEdge} />
            </Block>
            <Block title="主要内容方向">
              {profile.contentDirections.length > 0 ? (
                <ul className="flex flex-wrap gap-1.5">
                  {profile.contentDirections.map((direction, index) => (
                    <li key={index} className="rounded-full bg-muted px-2 py-0.5 text-xs">
                      {direction}
                    </li>
                  ))}
                </ul>
              ) : (
                <p className="text-xs text-muted-foreground">—</p>
              )}
            </Block>
            <div className="grid grid-cols-2 gap-3">
              <Block title="优势">
                <Points items={profile.strengthPoints} tone="good" />
              </Block>
              <Block title="劣势">
                <Points items={profile.weakPoints} tone="bad" />
              </Block>
            </div>
            <Block title="对我的启示">
              {takeaways.applicableStrategies.length > 0 && <p className="text-xs text-muted-foreground">可迁移策略</p>}
              {takeaways.applicableStrategies.length > 0 && <Points items={takeaways.applicableStrategies} />}
              {takeaways.contentGaps.length > 0 && <p className="text-xs text-muted-foreground">内容差距</p>}
              {takeaways.contentGaps.length > 0 && <Points items={takeaways.contentGaps} />}
              <Field label="核心差异：" value={takeaways.keyDifferences} />
              {takeaways.suggestedAction && (
                <p className="rounded-md bg-primary/5 px-2.5 py-2 text-xs leading-relaxed">
                  <span className="font-medium text-primary">建议行动 </span>
                  {takeaways.suggestedAction}
                </p>
              )}
            </Block>
            <ActionPlan onSave={onSavePlan} />
          </>
        ) : (
          <div className="flex flex-col items-center gap-2 py-4 text-center">
            <p className="text-xs text-muted-foreground">还没有 AI 画像：拆解定位、选题、标题公式与视觉风格，并对照你的运营画像给出启示。</p>
            <Button size="sm" disabled={!canAnalyze || analyzing} onClick={onAnalyze}>
              {analyzing ? <Spinner className="text-primary-foreground" /> : <Sparkles aria-hidden />}
              {analyzing ? "正在分析..." : "生成 AI 画像"}
            </Button>
          </div>
        )}
      </Card>

      <Card role="region" aria-label="赛道关联" className="flex flex-col gap-2 p-5">
        <h2 className="text-sm font-semibold">赛道关联</h2>
        {keywords.length > 0 ? (
          <ul className="flex flex-wrap gap-1.5">
            {keywords.map((link) => (
              <li key={link.keyword} className="rounded-full border px-2 py-0.5 text-xs">
                {link.keyword}
                <span className="ml-1 text-muted-foreground">x{link.match_count}</span>
              </li>
            ))}
          </ul>
        ) : (
          <p className="text-xs text-muted-foreground">暂无关联关键词</p>
        )}
      </Card>
    </aside>
  );
}
