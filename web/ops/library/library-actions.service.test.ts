// Deleting library notes in the data service stand-in: only the notes the service confirms gone
// count, whatever style its envelope answers in.
import { describe, expect, it, vi } from "vitest";

import { useFakeService } from "../../lib/xiaohongshu-api/test-support/fake-service";
import { deleteNote, deleteNotes } from "./library-actions";

vi.mock("../../lib/shell", () => import("../../lib/xiaohongshu-api/test-support/service-target"));
vi.mock("../../lib/build-env", () => import("../../lib/xiaohongshu-api/test-support/service-target"));

const service = useFakeService({ eachCase: "reset" });

const NOTES = ["64a0000000000000000000a1", "64a0000000000000000000a2", "64a0000000000000000000a3"].map((note_id) => ({ note_id, title: note_id, is_enriched: 1 }));
const libraryIds = () => Object.keys(service.control.state().notes as Record<string, unknown>).sort();
const item = (noteId: string) => ({ id: noteId, noteId });

describe("deleting library notes", () => {
  it.each([
    ["a success envelope", null, true],
    ["a code-style success", { code: 0, data: { deleted: 1 } }, true],
    ["a failure envelope", { success: false, message: "数据库忙" }, false],
    ["a code-style failure", { code: 1, message: "数据库忙" }, false],
    ["an envelope without a flag", { data: { deleted: 1 } }, false],
    ["an HTTP 404", 404, false],
  ] as const)("%s", async (_case, answer, expected) => {
    await service.control.reset({ notes: NOTES });
    if (typeof answer === "number") service.control.addFault({ route: "DELETE /v1/cached/trending/:id", status: answer, times: 1 });
    else if (answer) service.control.addFault({ route: "DELETE /v1/cached/trending/:id", envelope: answer, times: 1 });
    expect(await deleteNote(item(NOTES[0]!.note_id))).toBe(expected);
  });

  it("counts only the deleted notes of a batch and goes on past a failure", async () => {
    await service.control.reset({ notes: NOTES });
    service.control.addFault({ route: `DELETE /v1/cached/trending/${NOTES[1]!.note_id}`, envelope: { success: false, message: "数据库忙" } });
    const outcome = await deleteNotes([...NOTES.map((note) => item(note.note_id)), item("64a0000000000000000000ff")]);
    expect(outcome).toEqual({ deleted: [NOTES[0]!.note_id, NOTES[2]!.note_id], failed: [NOTES[1]!.note_id, "64a0000000000000000000ff"] });
    expect(libraryIds()).toEqual([NOTES[1]!.note_id]);
  });

  it("puts an id with a slash into one path segment", async () => {
    await service.control.reset({ notes: NOTES });
    await deleteNote(item("a/../b"));
    const [request] = await service.control.requests({ method: "DELETE" });
    expect(request!.path).toBe("/v1/cached/trending/a%2F..%2Fb");
  });
});
