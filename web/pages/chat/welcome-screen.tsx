import { cva } from "class-variance-authority";
import { FileEdit, Lightbulb, Sparkles, type LucideIcon } from "lucide-react";

const stepCircle = cva("relative z-10 flex size-7 shrink-0 items-center justify-center rounded-full text-xs font-semibold text-white", {
  variants: {
    tone: { primary: "bg-primary", success: "bg-success", danger: "bg-danger" },
  },
});

interface Step {
  title: string;
  text: string;
  icon: LucideIcon;
  tone: "primary" | "success" | "danger";
}

const STEPS: Step[] = [
  {
    title: "从选题中心定方向",
    text: "右侧默认打开选题中心，可从关键词分析、赛道报告沉淀可执行的选题档案。",
    icon: Lightbulb,
    tone: "primary",
  },
  {
    title: "补齐素材并开草稿",
    text: "围绕选题准备封面、配图和工作区资料，再把选题开成可编辑草稿。",
    icon: FileEdit,
    tone: "success",
  },
  {
    title: "进入沉浸式创作",
    text: "点击左侧“消息”旁的“沉浸式”，用创作对话串起选题、素材、正文和发布检查。",
    icon: Sparkles,
    tone: "danger",
  },
];

// The chat page shows this while no conversation has begun.
export function WelcomeScreen() {
  return (
    <div className="flex h-full items-center justify-center overflow-y-auto p-6">
      <div className="flex w-full max-w-[520px] flex-col items-center text-center">
        <div className="text-4xl" aria-hidden>
          👋
        </div>
        <h2 className="mt-3 text-xl font-semibold text-foreground">欢迎来到 Tolvane</h2>
        <p className="mt-1 text-sm text-muted-foreground">左侧切沉浸式创作，右侧沉淀选题、素材和草稿</p>

        <div className="relative mt-6 w-full">
          {/* The line that joins the step circles. */}
          <span aria-hidden className="absolute top-5 bottom-5 left-[13px] w-px bg-border" />
          <ol className="space-y-3 text-left">
            {STEPS.map(({ title, text, icon: Icon, tone }, index) => (
              <li key={title} className="flex items-start gap-3">
                <span className={stepCircle({ tone })}>{index + 1}</span>
                <div className="flex flex-1 items-start gap-3 rounded-lg border border-border bg-card p-3">
                  <Icon className="mt-0.5 size-4 shrink-0 text-muted-foreground" aria-hidden />
                  <div>
                    <p className="text-sm font-medium text-foreground">{title}</p>
                    <p className="mt-0.5 text-xs leading-relaxed text-muted-foreground">{text}</p>
                  </div>
                </div>
              </li>
            ))}
          </ol>
        </div>

        <p className="mt-5 text-xs text-muted-foreground">左侧智能体负责协作，右侧工作台负责沉淀和编辑</p>
        <div className="mt-3 w-full rounded-lg border border-warning/30 bg-warning-soft px-3 py-2 text-left text-xs text-warning-on">
          小红书相关服务需要先登录账号。请点击左下角头像，在账号设置中完成小红书登录后即可正常使用。
        </div>
      </div>
    </div>
  );
}
