// The one editor of custom roles: basic data with the icon, the system prompt, and the tools. As a
// modal over the page (the role panel's new role) or inline in its container (the chat page).
import { useEffect, useRef, useState, type ReactNode } from "react";

import { errorText } from "../lib/error-text";
import { Button } from "../ui/button";
import { CloseButton } from "../ui/close-button";
import { cn } from "../ui/cn";
import { Input } from "../ui/input";
import { ModalFrame, ModalFrameTitle } from "../ui/modal-frame";
import { Spinner } from "../ui/spinner";
import { RoleIcon } from "./role-icon";
import { RoleIconPicker } from "./role-icon-picker";
import { RoleToolSelector } from "./role-tool-selector";
import {
  buildDisallowedTools,
  openRole,
  savedRecord,
  withToolChange,
  type InternalToolsSelection,
  type RoleForm,
} from "./role-tool-rules";
import type { CustomRole, NewCustomRole } from "../domain/agent-role";
import { useAvailableTools } from "./use-available-tools";

export interface RoleEditModalProps {
  isOpen: boolean;
  role?: CustomRole | null;
  onClose: () => void;
  /** Receives the finished record: the stored role with the edits, or a new role without id. */
  onSave: (role: CustomRole | NewCustomRole) => Promise<unknown>;
  inline?: boolean;
}

type Tab = "basic" | "prompt" | "tools";

const TABS: { id: Tab; label: string }[] = [
  { id: "basic", label: "基本信息" },
  { id: "prompt", label: "提示词配置" },
  { id: "tools", label: "工具配置" },
];

const textAreaClass =
  "w-full rounded-md border border-input bg-card px-3 py-2 text-sm text-foreground placeholder:text-muted-foreground focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring";

function Field({ label, required, htmlFor, children }: { label: string; required?: boolean; htmlFor?: string; children: ReactNode }) {
  return (
    <div className="flex flex-col gap-2">
      <label htmlFor={htmlFor} className="text-sm font-medium text-foreground">
        {label}
        {required && <span className="ml-0.5 text-danger">*</span>}
      </label>
      {children}
    </div>
  );
}

export function RoleEditModal({ isOpen, role, onClose, onSave, inline = false }: RoleEditModalProps) {
  if (!isOpen) return null;
  return <RoleEditor role={role ?? null} onClose={onClose} onSave={onSave} inline={inline} />;
}

function RoleEditor({ role, onClose, onSave, inline }: { role: CustomRole | null; onClose: () => void; onSave: RoleEditModalProps["onSave"]; inline: boolean }) {
  const { builtinTools, sidecarTools } = useAvailableTools();
  const [form, setForm] = useState<RoleForm>(() => openRole(role, []).form);
  const [internalSelection, setInternalSelection] = useState<InternalToolsSelection>({});
  const [tab, setTab] = useState<Tab>("basic");
  const [saving, setSaving] = useState(false);
  // Until the user ticks an internal tool, the selection follows the stored role as the tools load.
  const selectionTouched = useRef(false);

  // The same stored role handed in again as a new object (a parent re-rendering) keeps the edits;
  // another role, or this one after a save, resets the form.
  const roleKey = role ? `${role.id}@${role.updated_at}` : "new";
  const roleRef = useRef(role);
  roleRef.current = role;

  useEffect(() => {
    setForm(openRole(roleRef.current, []).form);
    setTab("basic");
    selectionTouched.current = false;
  }, [roleKey]);

  useEffect(() => {
    if (selectionTouched.current) return;
    setInternalSelection(openRole(roleRef.current, sidecarTools).internalSelection);
  }, [roleKey, sidecarTools]);

  const update = <K extends keyof RoleForm>(key: K, value: RoleForm[K]) => setForm((current) => ({ ...current, [key]: value }));

  const save = async () => {
    if (form.name.trim() === "") {
      window.alert("请输入角色名称");
      return;
    }
    if (builtinTools.length === 0) {
      window.alert("工具列表尚未加载完成，请稍候再试");
      return;
    }
    const disallowed = buildDisallowedTools(form.allowed_tools, builtinTools, sidecarTools, internalSelection);
    setSaving(true);
    try {
      await onSave(savedRecord(role, form, disallowed));
      onClose();
    } catch (error) {
      console.error("保存角色失败:", errorText(error));
      window.alert("保存角色失败");
    } finally {
      setSaving(false);
    }
  };

  // Closing while a save runs would drop the input if the save then fails.
  const dismiss = () => {
    if (!saving) onClose();
  };

  const title = role ? "编辑角色" : "创建新角色";
  const header = (
    <div className="flex shrink-0 items-center gap-3 border-b px-6 py-4">
      <RoleIcon icon={form.icon} name={form.name || title} className="size-11 shrink-0 rounded-xl bg-muted text-2xl" />
      <div className="min-w-0 flex-1">
        {inline ? <h2 className="text-base font-semibold text-foreground">{title}</h2> : <ModalFrameTitle className="text-base font-semibold text-foreground">{title}</ModalFrameTitle>}
        <p className="mt-0.5 text-xs text-muted-foreground">自定义你的AI助手角色</p>
      </div>
      <CloseButton onClick={dismiss} className="p-1.5 text-muted-foreground hover:bg-accent hover:text-foreground" />
    </div>
  );

  const body = (
    <>
      {header}
      <div role="tablist" className="flex shrink-0 gap-1 border-b px-6">
        {TABS.map(({ id, label }) => (
          <button
            key={id}
            type="button"
            role="tab"
            aria-selected={tab === id}
            onClick={() => setTab(id)}
            className={cn(
              "-mb-px cursor-pointer border-b-2 px-3 py-2.5 text-sm font-medium transition-colors",
              tab === id ? "border-primary text-primary" : "border-transparent text-muted-foreground hover:text-foreground",
            )}
          >
            {label}
          </button>
        ))}
      </div>

      <div role="tabpanel" aria-label={TABS.find(({ id }) => id === tab)!.label} className="min-h-0 flex-1 overflow-y-auto px-6 py-5">
        {tab === "basic" && (
          <div className="flex flex-col gap-5">
            <Field label="角色名称" required htmlFor="role-edit-name">
              <Input id="role-edit-name" value={form.name} onChange={(event) => update("name", event.target.value)} placeholder="例如：代码专家、购物助手" />
            </Field>
            <Field label="角色描述" htmlFor="role-edit-description">
              <textarea
                id="role-edit-description"
                rows={3}
                value={form.description}
                onChange={(event) => update("description", event.target.value)}
                placeholder="简要描述这个角色的功能和特点"
                className={cn(textAreaClass, "resize-none")}
              />
            </Field>
            <Field label="开场白" htmlFor="role-edit-greeting">
              <Input id="role-edit-greeting" value={form.greeting} onChange={(event) => update("greeting", event.target.value)} placeholder="新建会话时的自我介绍" />
            </Field>
            <Field label="角色图标">
              <RoleIconPicker value={form.icon} onChange={(icon) => update("icon", icon)} roleId={role?.id} />
            </Field>
          </div>
        )}
        {tab === "prompt" && (
          <div className="flex h-full flex-col gap-3">
            <Field label="系统提示词" htmlFor="role-edit-prompt">
              <textarea
                id="role-edit-prompt"
                value={form.system_prompt}
                onChange={(event) => update("system_prompt", event.target.value)}
                placeholder="定义角色的行为、专业领域、回答风格等..."
                className={cn(textAreaClass, "min-h-[280px] resize-y font-mono leading-relaxed")}
              />
            </Field>
            <p className="text-xs text-muted-foreground">💡 提示：系统提示词会影响AI的回答风格和专业能力</p>
          </div>
        )}
        {tab === "tools" && (
          <RoleToolSelector
            selectedTools={form.allowed_tools}
            onChange={(tools) => setForm((current) => withToolChange(current, tools, sidecarTools))}
            internalToolsSelection={internalSelection}
            onInternalToolsChange={(selection) => {
              selectionTouched.current = true;
              setInternalSelection(selection);
            }}
          />
        )}
      </div>

      <div className="flex shrink-0 items-center justify-between gap-3 border-t bg-muted/30 px-6 py-3">
        <span className="text-xs text-muted-foreground">{role ? "修改后立即生效" : "创建后可随时编辑"}</span>
        <div className="flex gap-2">
          <Button variant="outline" onClick={onClose} disabled={saving}>
            取消
          </Button>
          <Button onClick={() => void save()} disabled={saving}>
            {saving && <Spinner className="text-primary-foreground" />}
            {saving ? "保存中..." : "保存"}
          </Button>
        </div>
      </div>
    </>
  );

  if (inline) return <div className="flex h-full w-full flex-col overflow-hidden bg-card text-card-foreground">{body}</div>;

  return (
    <ModalFrame onDismiss={dismiss} className="h-[70vh] w-[700px]">
      {body}
    </ModalFrame>
  );
}
