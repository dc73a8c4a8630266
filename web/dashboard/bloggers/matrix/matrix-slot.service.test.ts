// Loading compared bloggers from the data service stand-in: what a slot is made of, which reads
// may fail without losing the slot, and the one that may not.
import { describe, expect, it, vi } from "vitest";

import { useFakeService } from "../../../lib/xiaohongshu-api/test-support/fake-service";
import { loadSlot, loadSlots } from "./matrix-slot";

vi.mock("../../../lib/shell", () => import("../../../lib/xiaohongshu-api/test-support/service-target"));
vi.mock("../../../lib/build-env", () => import("../../../lib/xiaohongshu-api/test-support/service-build-env"));

const A = "5f00000000000000000000a1";
const B = "5f00000000000000000000b2";

const note = (n: number, likes: number, fields: Record<string, unknown> = {}) => ({ note_id: `64c0000000000000000000${n}0`, title: `笔记${n}`, like_count: likes, collect_count: 10, comment_count: 1, share_count: 0, ...fields });

const FIXTURE = {
  bloggers: [
    {
      user_id: A, nickname: "小鹿", avatar: "https://sns-avatar.example/a.jpg", fans: 20_000, follows: 12, likes: 90_000, ip_location: "上海",
      notes: [note(1, 800, { content_type: "video" }), note(2, 100)],
      snapshots: Array.from({ length: 10 }, (_, index) => ({ week_key: `2026-W${String(index + 1).padStart(2, "0")}`, fans: 1000 + index, interactions: 50 })),
    },
    { user_id: B, nickname: "阿山", fans: 0, notes: [] },
  ],
  keyword_map: [
    { user_id: A, keyword: "通勤", match_count: 3 },
    { user_id: A, keyword: "显瘦", match_count: 1 },
  ],
  blogger_profiles: [
    { user_id: A, profile: JSON.stringify({ positioning: "职场通勤穿搭" }) },
    { user_id: B, profile: "{not json" },
  ],
};

const service = useFakeService({ eachCase: "reset" });

describe("loadSlot", () => {
  it("joins the cached profile, keywords, AI positioning and the last eight weeks", async () => {
    await service.control.reset(FIXTURE);
    const slot = await loadSlot(A);
    expect(slot).toMatchObject({
      userId: A, nickname: "小鹿", ipLocation: "上海", fans: 20_000, follows: 12, interactions: 90_000, positioning: "职场通勤穿搭",
      keywords: [{ keyword: "通勤", match_count: 3 }, { keyword: "显瘦", match_count: 1 }],
      metrics: { avgLikes: 450, hitRate: 50, imageVideoRatio: "1:1" },
    });
    expect(slot?.snapshots.map((row) => row.week_key)).toEqual(["2026-W03", "2026-W04", "2026-W05", "2026-W06", "2026-W07", "2026-W08", "2026-W09", "2026-W10"]);
    const [profile] = await service.control.requests({ method: "GET", path: "/v1/user/profile" });
    expect(profile?.query).toMatchObject({ userId: A, cache_only: "true" });
  });

  it("keeps a blogger whose AI profile does not parse, without positioning", async () => {
    await service.control.reset(FIXTURE);
    expect(await loadSlot(B)).toMatchObject({ nickname: "阿山", positioning: "", keywords: [], snapshots: [], metrics: { imageVideoRatio: "0:0" } });
  });

  it.each<[string, Record<string, unknown>]>([
    ["the keywords", { route: "GET /v1/blogger-keyword-map/by-blogger", status: 500 }],
    ["the AI profile", { route: "GET /v1/blogger-profile/*", cutSocket: true }],
    ["the snapshots", { route: "GET /v1/user/:userId/snapshots", status: 500 }],
  ])("keeps the slot when %s cannot be read", async (_case, fault) => {
    await service.control.reset(FIXTURE);
    service.control.addFault(fault);
    const slot = await loadSlot(A);
    expect(slot?.nickname).toBe("小鹿");
  });

  it.each<[string, Record<string, unknown> | null, string]>([
    ["has no cached profile", null, "5f00000000000000000000c3"],
    ["cannot load the profile", { route: "GET /v1/user/profile", status: 500 }, A],
  ])("gives no slot when the service %s", async (_case, fault, userId) => {
    await service.control.reset(FIXTURE);
    if (fault) service.control.addFault(fault);
    expect(await loadSlot(userId)).toBeNull();
  });

  it("sends an id that holds a path as one encoded value", async () => {
    await service.control.reset(FIXTURE);
    await loadSlot("a/../b?x=1");
    const paths = (await service.control.requests()).map((entry) => entry.url);
    expect(paths).toContain("/v1/user/a%2F..%2Fb%3Fx%3D1/snapshots?limit=52");
    expect(paths).toContain("/v1/blogger-profile/a%2F..%2Fb%3Fx%3D1");
    expect(paths).toContain("/v1/blogger-keyword-map/by-blogger?user_id=a%2F..%2Fb%3Fx%3D1");
  });
});

describe("loadSlots", () => {
  it("keeps the bloggers that load, in the order asked", async () => {
    await service.control.reset(FIXTURE);
    const slots = await loadSlots([B, "5f00000000000000000000c3", A]);
    expect(slots.map((slot) => slot.nickname)).toEqual(["阿山", "小鹿"]);
  });
});
