import { describe, expect, it } from "vitest";

import { describeImageServiceError } from "./describe-image-service-error";

describe("describeImageServiceError", () => {
  it.each([
    ["", undefined],
    ["   ", undefined],
    [null, undefined],
    ["Request failed with status code 504", "上游图像服务超时, 请稍后重试 (持续失败可改用 Gemini)"],
    ["upstream Gateway Timeout", "上游图像服务超时, 请稍后重试 (持续失败可改用 Gemini)"],
    ["HTTP 502: Bad Gateway", "上游图像服务暂时不可用, 请稍后重试 (持续失败可改用 Gemini)"],
    // Rule order: the gateway's status wins over the time-out phrase.
    ["502 after timeout of 300000ms exceeded", "上游图像服务暂时不可用, 请稍后重试 (持续失败可改用 Gemini)"],
    ["service unavailable", "图像服务暂停服务, 请稍后重试 (持续失败可改用 Gemini)"],
    ["HTTP 500: Internal Server Error", "图像服务返回错误, 请稍后重试 (持续失败可改用 Gemini)"],
    ["Request failed with status code 500", "图像服务返回错误, 请稍后重试 (持续失败可改用 Gemini)"],
    ["error 5001 in renderer", "error 5001 in renderer"],
    ["429 Too Many Requests", "号池排队中, 请稍后重试"],
    ["Rate-Limit reached", "号池排队中, 请稍后重试"],
    ["ratelimit", "号池排队中, 请稍后重试"],
    ["NoCapacity", "号池排队中, 请稍后重试"],
    ["模型负载已饱和", "号池排队中, 请稍后重试"],
    ["timeout of 420000ms exceeded", "推理超时, 请稍后重试 (持续超时可改用 Gemini)"],
    ["Insufficient balance", "配额或余额不足, 请联系管理员"],
    ["账户余额不足", "配额或余额不足, 请联系管理员"],
    ["Invalid API Key", "鉴权失败, 请联系管理员检查 API Key"],
    ["missing apikey", "鉴权失败, 请联系管理员检查 API Key"],
    ["HTTP 403: Forbidden", "鉴权失败, 请联系管理员检查 API Key"],
    ["blocked by content_policy", "提示词被内容审核拦截, 请调整描述后重试"],
    ["内容审核未通过", "提示词被内容审核拦截, 请调整描述后重试"],
    ["Request failed with status code 418", "请求失败, 状态码 418"],
    ["Request failed with status code   418", "请求失败, 状态码 418"],
    ["会话不存在或已过期", "会话不存在或已过期"],
  ])("%j → %j", (text, hint) => {
    expect(describeImageServiceError(text)).toBe(hint);
  });
});
