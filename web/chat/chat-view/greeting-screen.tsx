// What a new conversation shows before its first message: who the agent is, what it can do, and
// prompts to start with.
import { useMemo } from "react";

import { isImageIcon, RoleIcon } from "../../roles";
import { cn } from "../../ui/cn";
import { parseGreeting } from "./parse-greeting";

export interface GreetingScreenProps {
  greeting: string;
  agentName: string;
  agentIcon?: string | undefined;
  agentDescription?: string | undefined;
  agentIconBg?: string | undefined;
  suggestedPrompts?: readonly string[] | undefined;
  onPrompt: (prompt: string) => void;
}

function AgentIcon({ icon, name, background }: { icon?: string | undefined; name: string; background: string }) {
  const frame = cn("flex size-16 items-center justify-center overflow-hidden rounded-2xl", background);
  if (icon && isImageIcon(icon)) return <RoleIcon icon={icon} name={name} className={frame} />;
  return (
    <div role="img" aria-label={name} className={cn(frame, "font-emoji text-3xl")}>
      {icon || "🤖"}
    </div>
  );
}

export function GreetingScreen({ greeting, agentName, agentIcon, agentDescription, agentIconBg, suggestedPrompts, onPrompt }: GreetingScreenProps) {
  const { intro, cards } = useMemo(() => parseGreeting(greeting), [greeting]);
  const raw = intro === "" && cards.length === 0;
  return (
    <div className="mx-auto flex w-full max-w-2xl flex-col items-center gap-4 px-6 py-10 text-center">
      <AgentIcon icon={agentIcon} name={agentName} background={agentIconBg || "bg-slate-100"} />
      <div>
        <h2 className="text-lg font-semibold">{agentName}</h2>
        {agentDescription && <p className="mt-1 text-sm text-muted-foreground">{agentDescription}</p>}
      </div>
      {(raw || intro !== "") && <p className="whitespace-pre-line text-sm leading-6 text-foreground/80">{raw ? greeting : intro}</p>}
      {cards.length > 0 && (
        <ul className={cn("grid w-full gap-2 text-left", cards.length > 1 ? "sm:grid-cols-2" : "mx-auto max-w-sm")}>
          {cards.map((card) => (
            <li key={`${card.title}:${card.description}`} className="rounded-lg border bg-card p-3">
              <div className="text-sm font-medium">{card.title}</div>
              <div className="mt-1 text-xs leading-5 text-muted-foreground">{card.description}</div>
            </li>
          ))}
        </ul>
      )}
      {suggestedPrompts && suggestedPrompts.length > 0 && (
        <div className="flex flex-wrap justify-center gap-2">
          {suggestedPrompts.map((prompt) => (
            <button
              key={prompt}
              type="button"
              onClick={() => onPrompt(prompt)}
              className="rounded-full border bg-card px-3 py-1.5 text-sm text-foreground/80 transition-colors hover:bg-accent hover:text-foreground"
            >
              {prompt}
            </button>
          ))}
        </div>
      )}
    </div>
  );
}
