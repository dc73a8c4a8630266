// The extraction call against the cloud backend stand-in.
import { describe, expect, it, vi } from "vitest";

import { profileExtraction } from "../../tests/fakes/cloud-backend.mjs";
import { cloudClient } from "../lib/cloud/request";
import { useSignedInCloud } from "../lib/testing/signed-in-cloud";
import { extractProfile, normalizeExtraction, type ExtractRequest, type ProfileExtraction } from "./extract-profile";

vi.mock("../lib/shell", async (importOriginal) => ({ ...(await importOriginal<typeof import("../lib/shell")>()), isDesktopShell: () => false }));

const cloud = useSignedInCloud();

const request: ExtractRequest = {
  category: "content",
  name: "云南小包团",
  formData: { niche: "云南深度游", fanLevel: "1k-1w", monetization: ["private"], contentType: "image" },
  description: "面向 25-35 岁城市女性的云南 7 日小包团",
};

describe("extractProfile", () => {
  it("posts the answers and gives the AI's reading", async () => {
    expect(await extractProfile(request)).toEqual(profileExtraction(request));
    const [sent] = cloud().requests;
    expect(sent).toMatchObject({ method: "POST", path: "/agent/profile/extract", body: request });
    expect(sent?.headers.authorization).toBe(`Bearer ${localStorage.getItem("Admin-Token")}`);
  });

  it.each<[string, Parameters<ReturnType<typeof cloud>["script"]>[0], string]>([
    ["success false with a message", { path: "/agent/profile/extract", body: { code: 200, success: false, message: "今日额度已用完" } }, "今日额度已用完"],
    ["success false without a message", { path: "/agent/profile/extract", body: { code: 200, success: false, msg: "操作成功" } }, "AI 抽取失败，请重试"],
    ["success without data", { path: "/agent/profile/extract", body: { code: 200, success: true } }, "AI 抽取失败，请重试"],
    ["data that is not an object", { path: "/agent/profile/extract", body: { code: 200, success: true, data: "摘要" } }, "AI 抽取失败，请重试"],
    ["a refusal of the backend", { path: "/agent/profile/extract", code: 500, message: "模型服务繁忙" }, "模型服务繁忙"],
  ])("fails on %s", async (_case, script, message) => {
    cloud().script(script);
    await expect(extractProfile(request)).rejects.toThrow(new Error(message));
  });

  it("gives the AI two minutes, not the client's usual minute", async () => {
    const sent = vi.spyOn(cloudClient, "request");
    await extractProfile(request);
    expect(sent.mock.calls[0]?.[0]).toMatchObject({ timeout: 120_000 });
    sent.mockRestore();
  });
});

describe("normalizeExtraction", () => {
  const empty: ProfileExtraction = {
    summary: "",
    structuredFacts: { what: "", how: "", scale: "" },
    searchSeeds: [],
    analysisAngles: [],
    missingContext: [],
  };

  it.each<[string, unknown, ProfileExtraction]>([
    ["an empty object", {}, empty],
    ["facts that are not an object", { structuredFacts: "卖面霜", analysisAngles: "x", missingContext: null }, empty],
    [
      "seeds trimmed, without blanks, repeats or non-texts",
      { searchSeeds: [" 面霜 ", "", "面霜", 42, null, { seed: "x" }, "敏感肌"] },
      { ...empty, searchSeeds: ["面霜", "42", "敏感肌"] },
    ],
    [
      "angles and missing entries without any text dropped",
      {
        analysisAngles: [{ angle: "人群", whyMatters: 1 }, {}, "x"],
        missingContext: [{ field: "复购", hint: "多久" }, { fillBy: "user-form" }],
      },
      { ...empty, analysisAngles: [{ angle: "人群", whyMatters: "1" }], missingContext: [{ field: "复购", hint: "多久", fillBy: "" }] },
    ],
    [
      "markup kept as the text it is",
      { summary: "<img src=x onerror=alert(1)>", missingContext: [{ field: "f", hint: "h", fillBy: "__proto__" }] },
      { ...empty, summary: "<img src=x onerror=alert(1)>", missingContext: [{ field: "f", hint: "h", fillBy: "__proto__" }] },
    ],
  ])("%s", (_case, data, expected) => {
    expect(normalizeExtraction(data)).toEqual(expected);
  });
});
