// The drafts tab's data calls against the data service stand-in: a call that cannot be made answers
// "网络错误" and is logged; a failure the service reports keeps its own words.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { makePng, useFakeService } from "../../lib/xiaohongshu-api/test-support/fake-service";
import { xiaohongshuData } from "./use-xiaohongshu-data";

vi.mock("../../lib/shell", () => import("../../lib/xiaohongshu-api/test-support/service-target"));
vi.mock("../../lib/build-env", () => import("../../lib/xiaohongshu-api/test-support/service-target"));

const service = useFakeService();

let logged: string[];
beforeEach(async () => {
  await service.control.reset({ drafts: [{ id: 1, title: "早八通勤穿搭", content: "正文" }] });
  logged = [];
  vi.spyOn(console, "error").mockImplementation((...args: unknown[]) => void logged.push(args.slice(0, 2).join(" ")));
});
afterEach(() => vi.restoreAllMocks());

const png = `data:image/png;base64,${makePng("a").toString("base64")}`;
const CALLS = {
  listDrafts: () => xiaohongshuData.listDrafts(),
  createDraft: () => xiaohongshuData.createDraft({ title: "t", content: "", images: [], tags: [] }),
  updateDraft: () => xiaohongshuData.updateDraft(1, { title: "t" }),
  deleteDraft: () => xiaohongshuData.deleteDraft(1),
  publishDraft: () => xiaohongshuData.publishDraft(1),
  uploadDraftImage: () => xiaohongshuData.uploadDraftImage(png),
  previewContent: () => xiaohongshuData.previewContent({ title: "t", content: "c", images: [], tags: [] }),
};

describe("a call that cannot be made", () => {
  it.each(Object.keys(CALLS) as (keyof typeof CALLS)[])("%s answers 网络错误 and logs it", async (name) => {
    // Refused without a retry: a 4xx for a read, any answer but no connection for a write.
    service.control.addFault({ route: "*", status: 404 });
    expect(await CALLS[name]()).toEqual({ success: false, message: "网络错误" });
    expect(logged).toEqual([`[XiaohongshuData] ${name} failed:`]);
  });
});

describe("what the service answers", () => {
  it.each([
    ["a refusal keeps its words", () => xiaohongshuData.deleteDraft(99), { success: false, message: "草稿不存在" }],
    ["a delete that worked reports it", () => xiaohongshuData.deleteDraft(1), { success: true, message: "删除成功" }],
    ["an upload answers where the image went", async () => {
      const result = await xiaohongshuData.uploadDraftImage(png);
      return result.success && /^.+img_\d+_[0-9a-f]+\.png$/.test(result.data.path);
    }, true],
  ])("%s", async (_case, call, expected) => {
    expect(await call()).toEqual(expected);
    expect(logged).toEqual([]);
  });
});
