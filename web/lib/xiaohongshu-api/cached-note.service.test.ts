// The data service stand-in's look-up of one library note, which the chat view makes for a note
// token, together with the note's pictures; run against the stand-in's start fixture.
import { afterEach, describe, expect, it } from "vitest";
import { useFakeService } from "./test-support/fake-service";

const service = useFakeService();
const FIXTURE_NOTE = "65c000000000000000000001";

async function get(path: string): Promise<unknown> {
  const response = await fetch(`${service.url}${path}`);
  expect(response.status).toBe(200);
  return response.json();
}

afterEach(() => service.control.reset());

describe("GET /v1/cached/trending/:noteId", () => {
  it("answers a fixture note whose pictures the images route lists", async () => {
    expect(await get(`/v1/cached/trending/${FIXTURE_NOTE}`)).toMatchObject({
      success: true,
      data: {
        note_id: FIXTURE_NOTE,
        title: "一周通勤穿搭不重样",
        author_name: "小鹿穿搭",
        like_count: 120,
        collect_count: 60,
        comment_count: 8,
        share_count: 3,
        tags: '["穿搭","通勤穿搭"]',
        description: "一周通勤穿搭不重样的正文内容",
        content: "一周通勤穿搭不重样的正文内容",
      },
    });
    expect(await get(`/v1/note/${FIXTURE_NOTE}/images`)).toEqual({
      success: true,
      data: { note_id: FIXTURE_NOTE, images: [{ url: "https://sns-img.example/lib1.jpg" }, { url: "https://sns-img.example/lib1b.jpg" }] },
    });
  });

  it.each<{ name: string; tags: unknown; sent: string }>([
    { name: "comma text", tags: "穿搭, 通勤", sent: '["穿搭","通勤"]' },
    { name: "full-width commas", tags: "穿搭，通勤", sent: '["穿搭","通勤"]' },
    { name: "a JSON list text", tags: '["穿搭","通勤"]', sent: '["穿搭","通勤"]' },
    { name: "a list", tags: ["穿搭"], sent: '["穿搭"]' },
    { name: "none", tags: undefined, sent: "[]" },
  ])("sends tags kept as $name as the JSON text of a list", async ({ tags, sent }) => {
    await service.control.reset({ notes: [{ note_id: "n1", title: "t", tags, content: "正文全文", description: "摘要" }] });
    expect(await get("/v1/cached/trending/n1")).toMatchObject({ success: true, data: { tags: sent, content: "正文全文", description: "摘要" } });
  });

  it.each(["unknown-note", encodeURIComponent("笔记 1")])("reports %s as not found", async (id) => {
    expect(await get(`/v1/cached/trending/${id}`)).toEqual({ success: false, message: "笔记不存在" });
  });

  it("leaves the analytics route to itself", async () => {
    expect(await get("/v1/cached/trending/analytics")).toMatchObject({ code: 0, data: { total_notes: 12 } });
  });
});
