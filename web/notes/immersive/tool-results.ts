// What the immersive pane does with the results of the agent's tools: note tools make the
// notebook reload, an image task is bound to the open draft. The conversation reports tools of
// MCP servers as "mcp__<server>__<tool>"; the tool's own name is what decides.
import { isPlainObject } from "../../lib/plain-object";
import { parsedJson } from "../topics/json-fields";

export const NOTE_TOOL_NAMES: ReadonlySet<string> = new Set([
  "save_note",
  "save_note_memo",
  "get_note_memos",
  "add_note_ref",
  "get_note_refs",
  "propose_topic",
  "propose_direction",
]);

export const IMAGE_TASK_TOOL_NAMES: ReadonlySet<string> = new Set(["create_image_task"]);

const SERVER_SEPARATOR = "__";

// "mcp__image-editor__create_image_task" → "create_image_task"; a plain name stays as it is.
export function bareToolName(toolName: string): string {
  const at = toolName.lastIndexOf(SERVER_SEPARATOR);
  return at < 0 ? toolName : toolName.slice(at + SERVER_SEPARATOR.length);
}

const TASK_ID_PATHS: readonly (readonly string[])[] = [["taskId"], ["task_id"], ["data", "taskId"], ["data", "task_id"], ["data", "id"]];

function taskIdIn(value: unknown): string | null {
  for (const path of TASK_ID_PATHS) {
    let at: unknown = value;
    for (const key of path) at = isPlainObject(at) ? at[key] : undefined;
    if (typeof at === "string" && at !== "") return at;
  }
  return null;
}

// The created task's id in a tool result: the object itself, else each JSON text part of its
// `content` list in turn.
export function extractTaskId(result: unknown): string | null {
  if (!isPlainObject(result)) return null;
  const direct = taskIdIn(result);
  if (direct !== null) return direct;
  if (!Array.isArray(result.content)) return null;
  for (const part of result.content) {
    if (!isPlainObject(part) || part.type !== "text" || typeof part.text !== "string") continue;
    const found = taskIdIn(parsedJson(part.text));
    if (found !== null) return found;
  }
  return null;
}

export interface ToolResultEffects {
  draftId: string | null;
  reloadNotebook(): void;
  bindTask(taskId: string, draftId: string): Promise<void>;
  logFailure(message: string, error: unknown): void;
}

export function handleToolResult(toolName: string, isError: boolean, result: unknown, effects: ToolResultEffects): void {
  if (isError) return;
  const name = bareToolName(toolName);
  if (NOTE_TOOL_NAMES.has(name)) effects.reloadNotebook();
  if (!IMAGE_TASK_TOOL_NAMES.has(name) || effects.draftId === null) return;
  const taskId = extractTaskId(result);
  if (taskId === null) return;
  effects.bindTask(taskId, effects.draftId).catch((error: unknown) => effects.logFailure("attachImageTaskDraft failed (non-fatal):", error));
}
