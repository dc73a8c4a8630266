// Handing a note to an agent, against the data service stand-in for the note's pictures: what the
// chat is left with when a session was made, and that nothing is set up when none was.
import { describe, expect, it, vi } from "vitest";

import type { ImageConfig } from "../lib/agent-client/types";
import { mapTrendingItem } from "../lib/xiaohongshu-api";
import { useFakeService } from "../lib/xiaohongshu-api/test-support/fake-service";
import { testAgentRole } from "../roles/test-support/agent-role";
import { handNoteToAgent } from "./note-hand-over";

vi.mock("../lib/shell", () => import("../lib/xiaohongshu-api/test-support/service-target"));
vi.mock("../lib/build-env", () => import("../lib/xiaohongshu-api/test-support/service-build-env"));

const service = useFakeService({ eachCase: "reset" });

const NOTE = "64a000000000000000000001";
const AGENT = testAgentRole(2, "文案写手", { systemPrompt: "你擅长撰写小红书风格的种草文案。" });

function target(imageId: string | undefined) {
  const made: ImageConfig[] = [];
  const state = { pending: null as unknown, current: null as string | null, path: null as string | null };
  return {
    made,
    state,
    target: {
      createImage: async (config: ImageConfig) => {
        made.push(config);
        return { imageId } as never;
      },
      setPendingNoteRef: (note: unknown) => (state.pending = note),
      setCurrentImageId: (id: string) => (state.current = id),
      navigate: (path: string) => (state.path = path),
    },
  };
}

describe("handing a note to an agent", () => {
  it("makes a session with the agent, leaves the note with its fetched pictures waiting and opens the chat", async () => {
    await service.control.reset({ notes: [{ note_id: NOTE, title: "夏日通勤穿搭", image_list: '["https://sns-img.example/a.jpg"]' }] });
    const chat = target("img-1");
    const note = { ...mapTrendingItem({ note_id: NOTE, title: "夏日通勤穿搭" }), imageList: [] };
    expect(await handNoteToAgent(note, AGENT, chat.target, "Test")).toBe(true);
    expect(chat.made).toHaveLength(1);
    expect(chat.made[0]).toMatchObject({ roleId: "2", description: "与文案写手协作中" });
    expect(chat.made[0]?.name).toMatch(/^2_\d+$/);
    expect(chat.made[0]?.systemPrompt).toContain("你擅长撰写小红书风格的种草文案。");
    expect(chat.state).toMatchObject({ current: "img-1", path: "/chat", pending: { noteId: NOTE, title: "夏日通勤穿搭" } });
    expect((chat.state.pending as { imageList: string[] }).imageList).toHaveLength(1);
  });

  it("does not ask for the pictures again when the caller already did", async () => {
    await service.control.reset({ notes: [{ note_id: NOTE, title: "夏日通勤穿搭" }] });
    await service.control.clearRequests();
    const chat = target("img-1");
    const note = { ...mapTrendingItem({ note_id: NOTE, title: "夏日通勤穿搭" }), imageList: [] };
    expect(await handNoteToAgent(note, AGENT, chat.target, "Test", { imagesFetched: true })).toBe(true);
    expect(await service.control.requests({ path: `/v1/note/${NOTE}/images` })).toEqual([]);
    expect((chat.state.pending as { imageList: string[] }).imageList).toEqual([]);
  });

  it.each([
    ["no session id comes back", async () => ({ imageId: "" }) as never],
    ["the session cannot be made", async () => Promise.reject(new Error("agent server down"))],
  ])("sets nothing up when %s", async (_case, createImage) => {
    const chat = target(undefined);
    const errors = vi.spyOn(console, "error").mockImplementation(() => {});
    const note = mapTrendingItem({ note_id: NOTE, title: "夏日通勤穿搭", image_list: '["https://sns-img.example/a.jpg"]' });
    expect(await handNoteToAgent(note, AGENT, { ...chat.target, createImage }, "Test")).toBe(false);
    expect(chat.state).toEqual({ pending: null, current: null, path: null });
    errors.mockRestore();
  });
});
