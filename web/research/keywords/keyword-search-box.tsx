// The keyword input with its collection settings: large on an empty page, a bar above the results
// otherwise. While a collection runs its button stops it.
import { Search, Settings2, Square } from "lucide-react";
import type { FormEvent } from "react";

import { Button } from "../../ui/button";
import { cn } from "../../ui/cn";
import { Input } from "../../ui/input";
import { Popover, PopoverContent, PopoverTrigger } from "../../ui/popover";
import type { AlphabetMode } from "./keyword-suggest-store";

export const LEVEL_CHOICES = [1, 2, 3, 4, 5];
export const PER_LEVEL_CHOICES = [3, 5, 8, 10, 15];

export interface CollectSettings {
  alphabetMode: AlphabetMode;
  maxLevel: number;
  maxPerLevel: number;
}

export interface KeywordSearchBoxProps extends CollectSettings {
  value: string;
  onChange: (value: string) => void;
  onSubmit: () => void;
  onStop: () => void;
  collecting: boolean;
  /** The hero form of an empty page. */
  large?: boolean;
  onAlphabetMode: (mode: AlphabetMode) => void;
  onMaxLevel: (level: number) => void;
  onMaxPerLevel: (count: number) => void;
}

const selectClass = "h-8 rounded-md border border-input bg-card px-2 text-sm focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring disabled:opacity-50";

function LevelSelects({ maxLevel, maxPerLevel, onMaxLevel, onMaxPerLevel, disabled }: Pick<KeywordSearchBoxProps, "maxLevel" | "maxPerLevel" | "onMaxLevel" | "onMaxPerLevel"> & { disabled: boolean }) {
  return (
    <>
      <label className="flex items-center gap-2 text-sm text-muted-foreground">
        递归深度
        <select aria-label="递归深度" className={selectClass} value={maxLevel} disabled={disabled} onChange={(event) => onMaxLevel(Number(event.target.value))}>
          {LEVEL_CHOICES.map((level) => (
            <option key={level} value={level}>
              {level} 层
            </option>
          ))}
        </select>
      </label>
      <label className="flex items-center gap-2 text-sm text-muted-foreground">
        每层数量
        <select aria-label="每层数量" className={selectClass} value={maxPerLevel} disabled={disabled} onChange={(event) => onMaxPerLevel(Number(event.target.value))}>
          {PER_LEVEL_CHOICES.map((count) => (
            <option key={count} value={count}>
              {count} 个
            </option>
          ))}
        </select>
      </label>
    </>
  );
}

export function KeywordSearchBox(props: KeywordSearchBoxProps) {
  const { value, onChange, onSubmit, onStop, collecting, large = false, alphabetMode, onAlphabetMode } = props;
  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (!collecting) onSubmit();
  };

  return (
    <form role="search" aria-label="关键词挖掘" onSubmit={submit} className={cn("flex w-full flex-col gap-3", large && "max-w-2xl")}>
      <div className="flex items-center gap-2">
        <div className="relative min-w-0 flex-1">
          <Search className={cn("pointer-events-none absolute left-3 top-1/2 -translate-y-1/2 text-muted-foreground", large ? "size-5" : "size-4")} aria-hidden />
          <Input
            aria-label="关键词"
            value={value}
            disabled={collecting}
            placeholder="输入关键词，发现用户搜索需求..."
            onChange={(event) => onChange(event.target.value)}
            className={cn("pl-9", large && "h-14 rounded-xl pl-11 text-base shadow-sm")}
          />
        </div>
        {!large && (
          <Popover>
            <PopoverTrigger asChild>
              <Button variant="outline" size="icon" aria-label="采集设置" disabled={collecting}>
                <Settings2 />
              </Button>
            </PopoverTrigger>
            <PopoverContent align="end" className="flex w-64 flex-col gap-3">
              <label className="flex items-center justify-between gap-2 text-sm">
                字母汤扩展
                <input
                  type="checkbox"
                  role="switch"
                  aria-label="字母汤扩展"
                  className="size-4 accent-[hsl(var(--primary))]"
                  checked={alphabetMode === "full"}
                  onChange={(event) => onAlphabetMode(event.target.checked ? "full" : "off")}
                />
              </label>
              <div className="flex flex-col gap-2">
                <LevelSelects {...props} disabled={collecting} />
              </div>
            </PopoverContent>
          </Popover>
        )}
        {collecting ? (
          <Button type="button" variant="danger" className={cn(large && "h-14 px-6")} onClick={onStop}>
            <Square aria-hidden />
            停止采集
          </Button>
        ) : (
          <Button type="submit" disabled={value.trim() === ""} className={cn(large && "h-14 px-6 text-base")}>
            开始挖掘
          </Button>
        )}
      </div>
      {large && (
        <div className="flex flex-wrap items-center justify-center gap-4">
          <LevelSelects {...props} disabled={collecting} />
        </div>
      )}
    </form>
  );
}
