// Confirms handing one message to several agents mentioned with "@": how the current
// conversation is passed on, and, with more than one agent, an extra instruction for each.
import { Check, ChevronDown, Loader2 } from "lucide-react";
import { useEffect, useState } from "react";

import { RoleIcon } from "../roles";
import { Button } from "../ui/button";
import { CloseButton } from "../ui/close-button";
import { cn } from "../ui/cn";
import { ModalFrame, ModalFrameTitle } from "../ui/modal-frame";
import {
  CONTEXT_FORMATS,
  emptyAgentConfigs,
  formatOption,
  mentionResult,
  offersPerAgentInstructions,
  withAgentMessage,
  type AgentMessageConfig,
  type ContextFormat,
  type MentionAgent,
  type MentionConfirmResult,
} from "./mention-result";
import { useOutsidePress } from "../ui/use-outside-press";

export interface MentionConfirmDialogProps {
  isOpen: boolean;
  agents: MentionAgent[];
  defaultMessage: string;
  currentGroupId?: string;
  currentGroupName?: string;
  onConfirm: (result: MentionConfirmResult) => void | Promise<void>;
  onCancel: () => void;
}

const fieldClass =
  "w-full resize-none rounded-md border border-input bg-card px-3 py-2 text-sm placeholder:text-muted-foreground focus:border-primary/50 focus:outline-none";

// The entries are rebuilt when the mentioned agents change, not when the caller merely hands a
// new array with the same agents (which would throw away what was typed).
const agentsSignature = (agents: readonly MentionAgent[]) => JSON.stringify(agents.map((agent) => [agent.id, agent.name, agent.icon]));

export function MentionConfirmDialog({ isOpen, agents, defaultMessage, currentGroupId, currentGroupName, onConfirm, onCancel }: MentionConfirmDialogProps) {
  const [contextFormat, setContextFormat] = useState<ContextFormat>("summary");
  const [customContext, setCustomContext] = useState("");
  const [formatsOpen, setFormatsOpen] = useState(false);
  const [addToCurrentGroup, setAddToCurrentGroup] = useState(true);
  const [sending, setSending] = useState(false);
  const [perAgent, setPerAgent] = useState(false);
  const [entries, setEntries] = useState<AgentMessageConfig[]>(() => emptyAgentConfigs(agents));

  const signature = agentsSignature(agents);
  const [entriesFor, setEntriesFor] = useState(signature);
  if (entriesFor !== signature) {
    setEntriesFor(signature);
    setEntries(emptyAgentConfigs(agents));
  }

  useEffect(() => {
    if (isOpen) setSending(false);
  }, [isOpen]);

  const formatsRef = useOutsidePress<HTMLDivElement>(formatsOpen, () => setFormatsOpen(false));

  if (!isOpen) return null;

  const chosen = formatOption(contextFormat);
  const hasGroup = Boolean(currentGroupId);

  const send = () => {
    setSending(true);
    const result = mentionResult({
      contextFormat,
      customContext,
      perAgentInstructions: perAgent,
      entries,
      hasCurrentGroup: hasGroup,
      addToCurrentGroup,
    });
    // The caller usually closes the dialog; if its work fails the dialog becomes usable again.
    void Promise.resolve()
      .then(() => onConfirm(result))
      .catch((error: unknown) => console.error("提及发送失败:", error))
      .finally(() => setSending(false));
  };

  return (
    <ModalFrame onDismiss={onCancel} className="h-[60%] w-[520px]">
      <div className="flex shrink-0 items-start gap-3 border-b px-5 py-4">
        <div className="min-w-0 flex-1">
          <ModalFrameTitle className="text-base font-semibold">@ 提及确认</ModalFrameTitle>
          <p className="mt-0.5 text-xs text-muted-foreground">{`将消息发送给 ${agents.length} 个智能体`}</p>
        </div>
        <CloseButton onClick={onCancel} className="text-muted-foreground hover:bg-accent" />
      </div>
      <div className="flex min-h-0 flex-1 flex-col gap-4 overflow-y-auto px-5 py-4">
        <Field label="目标智能体">
          <div className="flex flex-wrap gap-1.5">
            {agents.map((agent) => (
              <span key={agent.id} className="flex items-center gap-1.5 rounded-full border bg-muted/60 py-0.5 pr-2.5 pl-1 text-xs text-foreground">
                <RoleIcon icon={agent.icon} name={agent.name} className="size-5 overflow-hidden rounded-full text-sm" />
                {agent.name}
              </span>
            ))}
          </div>
        </Field>

        <Field label="发送内容">
          <p className={cn("rounded-md bg-muted/60 px-3 py-2 text-sm whitespace-pre-wrap", !defaultMessage && "text-muted-foreground")}>
            {defaultMessage || "（无消息内容）"}
          </p>
        </Field>

        <Field label="上下文格式">
          <div ref={formatsRef} className="relative">
            <button
              type="button"
              aria-haspopup="listbox"
              aria-expanded={formatsOpen}
              onClick={() => setFormatsOpen((open) => !open)}
              className="flex w-full cursor-pointer items-center gap-2 rounded-md border border-input bg-card px-3 py-2 text-left hover:border-primary/40"
            >
              <span className="min-w-0 flex-1">
                <span className="block text-sm font-medium text-foreground">{chosen.label}</span>
                <span className="block text-xs text-muted-foreground">{chosen.description}</span>
              </span>
              <ChevronDown className={cn("size-4 text-muted-foreground transition-transform", formatsOpen && "rotate-180")} aria-hidden />
            </button>
            {formatsOpen && (
              <div role="listbox" aria-label="上下文格式" className="absolute inset-x-0 top-full z-10 mt-1 rounded-md border bg-popover py-1 shadow-lg">
                {CONTEXT_FORMATS.map((format) => {
                  const selected = format.value === contextFormat;
                  return (
                    <button
                      key={format.value}
                      type="button"
                      role="option"
                      aria-selected={selected}
                      onClick={() => {
                        setContextFormat(format.value);
                        setFormatsOpen(false);
                      }}
                      className={cn("flex w-full cursor-pointer items-start gap-2 px-3 py-2 text-left hover:bg-accent", selected && "bg-primary/10")}
                    >
                      <span className="min-w-0 flex-1">
                        <span className="block text-sm text-foreground">{format.label}</span>
                        <span className="block text-xs text-muted-foreground">{format.description}</span>
                      </span>
                      {selected && <Check className="mt-0.5 size-4 text-primary" aria-hidden />}
                    </button>
                  );
                })}
              </div>
            )}
          </div>
          {contextFormat === "custom" && (
            <textarea
              aria-label="自定义上下文"
              rows={4}
              value={customContext}
              onChange={(event) => setCustomContext(event.target.value)}
              placeholder="输入要传递给智能体的上下文信息..."
              className={cn(fieldClass, "mt-2")}
            />
          )}
        </Field>

        {offersPerAgentInstructions(agents.length) && (
          <div className="flex flex-col gap-2">
            <label className="flex cursor-pointer items-center gap-2 text-sm text-foreground">
              <input type="checkbox" checked={perAgent} onChange={(event) => setPerAgent(event.target.checked)} className="accent-primary" />
              为每个智能体配置不同的附加指令
            </label>
            {perAgent &&
              entries.map((entry) => (
                // The agent's name stays beside its field once the placeholder is typed over.
                <label key={entry.agent.id} className="flex flex-col gap-1">
                  <span className="flex items-center gap-1.5 text-xs text-muted-foreground">
                    <RoleIcon icon={entry.agent.icon} name="" className="size-4 overflow-hidden rounded text-xs" />
                    {entry.agent.name}
                  </span>
                  <textarea
                    rows={2}
                    value={entry.customMessage}
                    onChange={(event) => setEntries((current) => withAgentMessage(current, entry.agent.id, event.target.value))}
                    placeholder={`给 ${entry.agent.name} 的附加指令（可选）...`}
                    className={fieldClass}
                  />
                </label>
              ))}
          </div>
        )}

        {hasGroup && (
          <label className="flex cursor-pointer items-center gap-2 text-sm text-foreground">
            <input
              type="checkbox"
              checked={addToCurrentGroup}
              onChange={(event) => setAddToCurrentGroup(event.target.checked)}
              className="accent-primary"
            />
            {`将新会话添加到当前群组「${currentGroupName ?? ""}」`}
          </label>
        )}
      </div>

      <div className="flex shrink-0 justify-end gap-2 border-t px-5 py-3">
        <Button variant="outline" size="sm" disabled={sending} onClick={onCancel}>
          取消
        </Button>
        <Button size="sm" disabled={sending} onClick={send}>
          发送
        </Button>
      </div>

      {sending && (
        <div className="absolute inset-0 z-20 flex flex-col items-center justify-center gap-2 bg-card/70 backdrop-blur-[1px]">
          <Loader2 className="size-6 animate-spin text-primary" aria-hidden />
          <span className="text-sm text-muted-foreground">Loading...</span>
        </div>
      )}
    </ModalFrame>
  );
}

function Field({ label, children }: { label: string; children: React.ReactNode }) {
  return (
    <div className="flex flex-col gap-1.5">
      <span className="text-xs font-medium text-muted-foreground">{label}</span>
      {children}
    </div>
  );
}
