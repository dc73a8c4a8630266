// The blogger page's analysis against the data service, cloud and memory stand-ins: an answered
// profile that the data service does not store stays on show and the user is told it was not kept;
// an answer without a readable profile is a failure, never a blank profile stored over the old one.
import { act, renderHook, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { attachAnsweringDialogs, type AnsweringDialogs } from "../../../lib/testing/answering-dialogs";
import { useMemoryStandIn } from "../../../lib/testing/memory-stand-in";
import { useSignedInCloud } from "../../../lib/testing/signed-in-cloud";
import { useFakeService } from "../../../lib/xiaohongshu-api/test-support/fake-service";
import { useBloggerDetail } from "./use-blogger-detail";

// Inside the shell: the data service at the stand-in's address, the cloud through a shell fetch
// that is the plain one.
vi.mock("../../../lib/shell", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../../../lib/shell")>()),
  isDesktopShell: () => true,
  loadShellFetch: async () => (input: RequestInfo | URL, init?: RequestInit) => fetch(input, init),
}));
vi.mock("../../../lib/build-env", () => import("../../../lib/xiaohongshu-api/test-support/service-build-env"));

const dataService = useFakeService();
const cloud = useSignedInCloud();
useMemoryStandIn();

const ANALYZE = "/agent/keywordAnalysis/analyze";
const USER = "5f00000000000000000000e1";
const OLD_PROFILE = { positioning: "旧的定位" };

const FIXTURE = {
  bloggers: [
    {
      user_id: USER,
      nickname: "收纳小鹿",
      fans: 12_000,
      notes: Array.from({ length: 5 }, (_, i) => ({ note_id: `65f0c1a2e1000000000000${i}`, title: `收纳第 ${i + 1} 篇`, like_count: 100 + i, collect_count: 20, comment_count: 3 })),
    },
  ],
  blogger_profiles: [{ user_id: USER, nickname: "收纳小鹿", profile: JSON.stringify(OLD_PROFILE), analyzed_at: "2026-02-01T00:00:00Z", note_count_at_analysis: 5 }],
};

let dialogs: AnsweringDialogs;
beforeEach(async () => {
  dialogs = attachAnsweringDialogs();
  vi.spyOn(console, "info").mockImplementation(() => {});
  vi.spyOn(console, "warn").mockImplementation(() => {});
  await dataService.control.reset(FIXTURE);
});
afterEach(() => {
  dialogs.detach();
  vi.restoreAllMocks();
});

const toasts = () => dialogs.toasts.map(({ type, message }) => `${type}: ${message}`);
const storedRow = async () => ((await dataService.control.state()) as { bloggerProfiles: Record<string, { profile: unknown; last_error?: string | null }> }).bloggerProfiles[USER];
// The fixture keeps the profile as JSON text, a save as the object sent.
const storedPositioning = async () => {
  const profile = (await storedRow())?.profile;
  return (typeof profile === "string" ? JSON.parse(profile) : profile)?.positioning as string | undefined;
};
const saveRequests = async () => (await dataService.control.requests({ method: "POST", path: "/v1/blogger-profile/save" })).filter((entry) => entry.path === "/v1/blogger-profile/save");

async function analyzeOnce() {
  const view = renderHook(() => useBloggerDetail(USER));
  await waitFor(() => expect(view.result.current.data.status).toBe("ready"));
  act(() => view.result.current.analyze());
  await waitFor(() => expect(view.result.current.busy).toBeNull(), { timeout: 20_000 });
  await waitFor(() => expect(cloud().requests.filter((request) => request.path === ANALYZE)).toHaveLength(1));
  return view;
}

describe("an answered profile", () => {
  it.each([
    ["stored: the analysis is reported done", null, ["success: 画像分析完成"]],
    ["refused by the data service: the user is told it was not stored", { envelope: { code: 500, message: "数据库已锁定" } }, ["success: 画像分析完成", "error: 画像保存失败：数据库已锁定"]],
    ["lost to a failing data service: the user is told why", { status: 500 }, ["success: 画像分析完成", "error: 画像保存失败：模拟故障 HTTP 500"]],
  ])("%s", async (_case, fault, expected) => {
    if (fault) dataService.control.addFault({ route: "POST /v1/blogger-profile/save", times: 1, ...fault });
    const { result, unmount } = await analyzeOnce();
    await waitFor(() => expect(toasts()).toEqual(expected));
    // The new profile is on show either way.
    expect(result.current.data.profile?.positioning).toBe("收纳小鹿：专注新手友好的家居收纳分享");
    expect(result.current.data.meta?.noteCountAtAnalysis).toBe(5);
    expect(await saveRequests()).toHaveLength(1);
    expect(await storedPositioning()).toBe(fault ? "旧的定位" : "收纳小鹿：专注新手友好的家居收纳分享");
    unmount();
  }, 15_000);
});

describe("an answer without a readable profile", () => {
  it.each([
    ["a report the cloud could not read", { code: 200, success: true, message: "操作成功", data: { _parseError: true, strategy: "不是 JSON 的原文" } }, "分析失败", "分析失败（无 message）"],
    ["a refusal with its reason", { code: 200, success: false, message: "今日额度已用完" }, "今日额度已用完", "今日额度已用完"],
  ])("%s fails and keeps the stored profile", async (_case, body, shown, kept) => {
    cloud().script({ path: ANALYZE, body });
    const { result, unmount } = await analyzeOnce();
    await waitFor(() => expect(toasts()).toEqual([`error: ${shown}`]));
    expect(result.current.data.profile?.positioning).toBe("旧的定位");
    await waitFor(async () => expect((await storedRow())?.last_error).toBe(kept));
    expect(await storedPositioning()).toBe("旧的定位");
    expect(await saveRequests()).toEqual([]);
    unmount();
  }, 15_000);
});

describe("a blogger without one enriched note", () => {
  const bare = (profiles: unknown[]) => ({
    bloggers: [{ ...FIXTURE.bloggers[0], notes: FIXTURE.bloggers[0]!.notes.map((note) => ({ ...note, collect_count: 0, comment_count: 0 })) }],
    blogger_profiles: profiles,
  });

  it.each([
    ["with a profile", FIXTURE.blogger_profiles, "重新分析"],
    ["without one", [], "生成 AI 画像"],
  ])("%s is offered to enrich first, and then told which button to press", async (_case, profiles, button) => {
    await dataService.control.reset(bare(profiles));
    const view = renderHook(() => useBloggerDetail(USER));
    await waitFor(() => expect(view.result.current.data.status).toBe("ready"));

    act(() => view.result.current.analyze());
    expect(view.result.current.sampleQuestion).toEqual({ enriched: 0, all: 5 });
    expect(toasts()).toEqual([]);

    await act(() => view.result.current.answerSample("enrich"));
    expect(await dataService.control.requests({ method: "POST", path: "/v1/user/profile/feeds/enrich" })).toHaveLength(1);
    await waitFor(() => expect(toasts()).toContain(`info: 数据已补全,请再次点击「${button}」。`));
    expect(cloud().requests.filter((request) => request.path === ANALYZE)).toEqual([]);
    view.unmount();
  }, 15_000);
});
