// The editor's choice of tools: built-ins, sidecar MCP tools and, per MCP tool, its internal tools.
import { ChevronDown, ChevronRight, Search } from "lucide-react";
import { useState, type ReactNode } from "react";

import { cn } from "../ui/cn";
import { Spinner } from "../ui/spinner";
import {
  HIDDEN_TOOL,
  REQUIRED_TOOLS,
  tickAll,
  toggleInternalTool,
  untickAll,
  withoutSelection,
  type InternalToolsSelection,
} from "./role-tool-rules";
import { useAvailableTools } from "./use-available-tools";

export interface RoleToolSelectorProps {
  selectedTools: string[];
  onChange: (tools: string[]) => void;
  internalToolsSelection?: InternalToolsSelection;
  onInternalToolsChange?: (selection: InternalToolsSelection) => void;
}

const EMPTY_SELECTION: InternalToolsSelection = {};

function matches(search: string, ...texts: (string | undefined)[]): boolean {
  const wanted = search.trim().toLowerCase();
  return wanted === "" || texts.some((text) => (text ?? "").toLowerCase().includes(wanted));
}

function SectionHeader({ title, count, onTickAll, onUntickAll }: { title: string; count: number; onTickAll: () => void; onUntickAll: () => void }) {
  return (
    <div className="flex items-center justify-between">
      <h4 className="text-sm font-semibold text-foreground">
        {title} ({count})
      </h4>
      <div className="flex gap-3 text-xs">
        <button type="button" className="cursor-pointer text-info hover:underline" onClick={onTickAll}>
          全选
        </button>
        <button type="button" className="cursor-pointer text-muted-foreground hover:underline" onClick={onUntickAll}>
          取消全选
        </button>
      </div>
    </div>
  );
}

function ToolRow({ checked, disabled, onToggle, children, aside }: { checked: boolean; disabled?: boolean; onToggle: () => void; children: ReactNode; aside?: ReactNode }) {
  return (
    <div className={cn("flex items-start gap-3 rounded-lg border bg-card px-3 py-2.5 transition-colors", checked ? "border-primary/40 bg-primary/5" : "hover:bg-accent/50")}>
      <label className={cn("flex min-w-0 flex-1 items-start gap-3", disabled ? "cursor-not-allowed" : "cursor-pointer")}>
        <input type="checkbox" className="mt-0.5 size-4 shrink-0 accent-[hsl(var(--primary))]" checked={checked} disabled={disabled} onChange={onToggle} />
        <span className="min-w-0 flex-1">{children}</span>
      </label>
      {aside}
    </div>
  );
}

export function RoleToolSelector({ selectedTools, onChange, internalToolsSelection = EMPTY_SELECTION, onInternalToolsChange }: RoleToolSelectorProps) {
  const { builtinTools, sidecarTools, loading } = useAvailableTools();
  const [search, setSearch] = useState("");
  const [openPanels, setOpenPanels] = useState<ReadonlySet<string>>(new Set());

  if (loading) {
    return (
      <div className="flex items-center justify-center gap-2 py-10 text-sm text-muted-foreground">
        <Spinner /> 加载工具列表...
      </div>
    );
  }

  const selected = new Set(selectedTools);
  const shownBuiltins = builtinTools.filter((tool) => tool.id !== HIDDEN_TOOL && matches(search, tool.name, tool.description));
  const shownMcp = sidecarTools.filter((tool) => matches(search, tool.name, tool.description));
  const changeInternal = (next: InternalToolsSelection) => onInternalToolsChange?.(next);

  const toggleBuiltin = (id: string) => {
    if (REQUIRED_TOOLS.includes(id)) return;
    onChange(selected.has(id) ? selectedTools.filter((tool) => tool !== id) : [...selectedTools, id]);
  };
  const toggleMcp = (id: string) => {
    if (selected.has(id)) {
      onChange(selectedTools.filter((tool) => tool !== id));
      if (internalToolsSelection[id]) changeInternal(withoutSelection(internalToolsSelection, [id]));
    } else {
      onChange([...selectedTools, id]);
    }
  };
  const togglePanel = (id: string) =>
    setOpenPanels((open) => {
      const next = new Set(open);
      if (!next.delete(id)) next.add(id);
      return next;
    });

  return (
    <div className="flex flex-col gap-5">
      <div className="relative">
        <Search className="pointer-events-none absolute left-3 top-1/2 size-4 -translate-y-1/2 text-muted-foreground" aria-hidden />
        <input
          type="search"
          value={search}
          onChange={(event) => setSearch(event.target.value)}
          placeholder="搜索工具..."
          className="h-9 w-full rounded-md border border-input bg-card pl-9 pr-3 text-sm placeholder:text-muted-foreground focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring"
        />
      </div>

      <section className="flex flex-col gap-2" aria-label="内置工具">
        <SectionHeader
          title="内置工具"
          count={shownBuiltins.length}
          onTickAll={() => onChange(tickAll(selectedTools, shownBuiltins.map((tool) => tool.id)))}
          onUntickAll={() => onChange(untickAll(selectedTools, shownBuiltins.map((tool) => tool.id), REQUIRED_TOOLS))}
        />
        <div className="grid grid-cols-1 gap-2 sm:grid-cols-2">
          {shownBuiltins.map((tool) => {
            const required = REQUIRED_TOOLS.includes(tool.id);
            return (
              <ToolRow key={tool.id} checked={selected.has(tool.id)} disabled={required} onToggle={() => toggleBuiltin(tool.id)}>
                <span className="flex items-center gap-2 text-sm font-medium text-foreground">
                  {tool.name}
                  {required && <span className="rounded bg-primary/10 px-1.5 py-0.5 text-[10px] font-medium text-primary">必选</span>}
                </span>
                <span className="mt-0.5 block text-xs text-muted-foreground">{tool.description}</span>
              </ToolRow>
            );
          })}
        </div>
      </section>

      {sidecarTools.length > 0 && (
        <section className="flex flex-col gap-2" aria-label="MCP 工具">
          <SectionHeader
            title="MCP 工具"
            count={shownMcp.length}
            onTickAll={() => onChange(tickAll(selectedTools, shownMcp.map((tool) => tool.id)))}
            onUntickAll={() => {
              const ids = shownMcp.map((tool) => tool.id);
              onChange(untickAll(selectedTools, ids));
              if (ids.some((id) => internalToolsSelection[id])) changeInternal(withoutSelection(internalToolsSelection, ids));
            }}
          />
          <div className="flex flex-col gap-2">
            {shownMcp.map((tool) => {
              const internal = tool.internalTools ?? [];
              const open = openPanels.has(tool.id);
              const ticked = internalToolsSelection[tool.id] ?? [];
              return (
                <div key={tool.id} className="flex flex-col gap-1.5">
                  <ToolRow
                    checked={selected.has(tool.id)}
                    onToggle={() => toggleMcp(tool.id)}
                    aside={
                      internal.length > 0 && (
                        <button
                          type="button"
                          aria-expanded={open}
                          onClick={() => togglePanel(tool.id)}
                          className="flex shrink-0 cursor-pointer items-center gap-1 rounded-md px-2 py-1 text-xs text-muted-foreground hover:bg-accent hover:text-foreground"
                        >
                          {open ? <ChevronDown className="size-3.5" aria-hidden /> : <ChevronRight className="size-3.5" aria-hidden />}
                          {internal.length} 个工具
                        </button>
                      )
                    }
                  >
                    <span className="block text-sm font-medium text-foreground">{tool.name}</span>
                    <span className="mt-0.5 block text-xs text-muted-foreground">{tool.description}</span>
                  </ToolRow>
                  {open && internal.length > 0 && (
                    <div className="ml-7 flex flex-col gap-2 rounded-lg border border-dashed bg-muted/40 p-3" aria-label={`${tool.name} 内部工具配置`}>
                      <div className="flex items-center justify-between">
                        <span className="text-xs font-semibold text-foreground">内部工具配置</span>
                        <div className="flex gap-3 text-xs">
                          <button type="button" className="cursor-pointer text-info hover:underline" onClick={() => changeInternal({ ...internalToolsSelection, [tool.id]: internal.map(({ name }) => name) })}>
                            全选
                          </button>
                          <button type="button" className="cursor-pointer text-muted-foreground hover:underline" onClick={() => changeInternal(withoutSelection(internalToolsSelection, [tool.id]))}>
                            清空
                          </button>
                        </div>
                      </div>
                      {internal.map((item) => (
                        <label key={item.name} className="flex cursor-pointer items-start gap-2 text-xs">
                          <input
                            type="checkbox"
                            className="mt-0.5 size-3.5 shrink-0 accent-[hsl(var(--primary))]"
                            checked={ticked.includes(item.name)}
                            onChange={() => changeInternal(toggleInternalTool(internalToolsSelection, tool.id, item.name))}
                          />
                          <span>
                            <span className="font-mono text-foreground">{item.name}</span>
                            {item.description && <span className="text-muted-foreground"> - {item.description}</span>}
                          </span>
                        </label>
                      ))}
                    </div>
                  )}
                </div>
              );
            })}
          </div>
        </section>
      )}

      <div className="rounded-lg border border-info/20 bg-info-soft px-4 py-3 text-xs leading-relaxed text-info-on">
        <p className="font-medium">💡 提示：</p>
        <p>不选择任何工具表示允许使用所有工具</p>
        <p>选择工具后，该角色只能使用选中的工具</p>
      </div>
    </div>
  );
}
