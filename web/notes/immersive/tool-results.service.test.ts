// A created image task is bound to the open draft through the cloud backend stand-in.
import { afterEach, beforeEach, expect, it, vi } from "vitest";

import { bindImageTaskToDraft } from "../../domain/images/image-tasks";
import { useSignedInCloud } from "../../lib/testing/signed-in-cloud";
import { handleToolResult } from "./tool-results";

const cloud = useSignedInCloud();

beforeEach(() => vi.spyOn(console, "log").mockImplementation(() => {}));
afterEach(() => vi.restoreAllMocks());

it("the task t9 of an image tool result is patched onto the draft", async () => {
  cloud().seedImageTasks([{ taskId: "t9", prompt: "封面" }]);
  const result = { content: [{ type: "text", text: JSON.stringify({ data: { task_id: "t9" } }) }] };
  const logFailure = vi.fn();
  handleToolResult("mcp__image-editor__create_image_task", false, result, { draftId: "42", reloadNotebook: () => {}, bindTask: bindImageTaskToDraft, logFailure });
  await vi.waitFor(() => expect(cloud().requests.some((request) => request.path === "/agent/imageTask/t9/draft")).toBe(true), { timeout: 20_000 });
  expect(cloud().requests.at(-1)).toMatchObject({ method: "PATCH", path: "/agent/imageTask/t9/draft", body: { draftId: "42", userId: 1 } });
  expect(logFailure).not.toHaveBeenCalled();
  expect(cloud().state.imageTasks.find((task: { taskId: string }) => task.taskId === "t9")?.draftId).toBe("42");
});
