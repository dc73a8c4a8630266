import { Plus, X } from "lucide-react";
import { useState } from "react";

import { actionButton, textField } from "./onboarding-look";
import { addSeed } from "./onboarding-rules";
import { RefineCard } from "./refine-card";

export interface SeedsCardProps {
  seeds: readonly string[];
  onChange: (seeds: readonly string[]) => void;
}

/** The search seeds the first keyword collection starts from: removable chips and an input. */
export function SeedsCard({ seeds, onChange }: SeedsCardProps) {
  const [input, setInput] = useState("");
  const add = () => {
    const next = addSeed(seeds, input);
    if (next !== seeds) onChange(next);
    setInput("");
  };
  return (
    <RefineCard number="03" title="关键词需求种子" english="Search Seeds" aside={`${seeds.length} 个 · 喂给下一步采集`}>
      <ul aria-label="种子词" className="flex flex-wrap gap-2">
        {seeds.map((seed) => (
          <li key={seed} className="inline-flex items-center gap-1 rounded-full border border-(--rust)/25 bg-(--cream)/70 py-1 pr-1 pl-3 text-sm text-(--ink)">
            <span className="break-all">{seed}</span>
            <button
              type="button"
              aria-label={`移除 ${seed}`}
              className="cursor-pointer rounded-full p-0.5 text-(--ink-mute) hover:bg-white hover:text-(--rust)"
              onClick={() => onChange(seeds.filter((other) => other !== seed))}
            >
              <X aria-hidden="true" className="size-3.5" />
            </button>
          </li>
        ))}
      </ul>
      <div className="flex gap-2">
        <input
          className={textField}
          placeholder="添加关键词"
          aria-label="添加关键词"
          value={input}
          onChange={(event) => setInput(event.target.value)}
          onKeyDown={(event) => {
            // Enter also ends an input method's composition; that one adds nothing.
            if (event.key === "Enter" && !event.nativeEvent.isComposing) {
              event.preventDefault();
              add();
            }
          }}
        />
        <button type="button" aria-label="添加" className={actionButton({ tone: "outline" })} onClick={add}>
          <Plus aria-hidden="true" />
        </button>
      </div>
    </RefineCard>
  );
}
