import { AxiosError, CanceledError } from "axios";
import { describe, expect, it } from "vitest";

import { generationErrorText } from "./track-analysis";

const named = (name: string, message = "") => Object.assign(new Error(message), { name });

describe("what a failed generation reads", () => {
  it.each<[string, unknown, number, string]>([
    ["cancelled at 40 s", new CanceledError(), 40_000, "已取消分析"],
    ["aborted by the 90 s timer", new CanceledError(), 90_000, "AI 分析超时(90 秒) · 请检查网络后重新生成"],
    ["an abort just before 90 s", named("AbortError", "The operation was aborted."), 89_500, "AI 分析超时(90 秒) · 请检查网络后重新生成"],
    ["an AbortError at 10 s", named("AbortError"), 10_000, "已取消分析"],
    ["ERR_CANCELED", new AxiosError("x", "ERR_CANCELED"), 5_000, "已取消分析"],
    ["a message saying canceled", new Error("Request Canceled"), 5_000, "已取消分析"],
    ["ECONNABORTED", new AxiosError("timeout of 600000ms exceeded", "ECONNABORTED"), 5_000, "请求超时 · 检查网络/代理后重试"],
    ["a timeout message", new Error("Gateway Timeout"), 5_000, "请求超时 · 检查网络/代理后重试"],
    ["Network Error", new AxiosError("Network Error", "ERR_NETWORK"), 5_000, "网络异常 · 检查网络/代理后重试"],
    ["ECONNREFUSED", new Error("connect ECONNREFUSED 127.0.0.1:18071"), 5_000, "网络异常 · 检查网络/代理后重试"],
    ["a JSON parse error", new SyntaxError("Unexpected token < in JSON at position 0"), 5_000, "AI 返回格式异常 · 重新生成可能恢复"],
    ["a parse failure", new Error("failed to parse model output"), 5_000, "AI 返回格式异常 · 重新生成可能恢复"],
    ["another error", new Error("额度不足"), 5_000, "额度不足"],
    ["a rejected text", "error", 5_000, "error"],
    ["nothing to say", undefined, 5_000, "分析失败"],
  ])("%s", (_case, error, elapsed, expected) => {
    expect(generationErrorText(error, elapsed)).toBe(expected);
  });
});
