// Turns the failure texts of the image services (proxy answers, task errors) into a hint the user
// can act on. The first rule that matches wins, so a text naming both a gateway status and a
// time-out reads as the gateway's.
const RULES: readonly [RegExp, string][] = [
  [/504|Gateway Timeout/i, "上游图像服务超时, 请稍后重试 (持续失败可改用 Gemini)"],
  [/502|Bad Gateway/i, "上游图像服务暂时不可用, 请稍后重试 (持续失败可改用 Gemini)"],
  [/503|Service Unavailable/i, "图像服务暂停服务, 请稍后重试 (持续失败可改用 Gemini)"],
  [/500\b|status code 500|Internal Server Error/i, "图像服务返回错误, 请稍后重试 (持续失败可改用 Gemini)"],
  [/429|NoCapacity|负载已饱和|rate.?limit/i, "号池排队中, 请稍后重试"],
  [/timeout of \d+ms exceeded/i, "推理超时, 请稍后重试 (持续超时可改用 Gemini)"],
  [/quota|余额|配额|insufficient|balance/i, "配额或余额不足, 请联系管理员"],
  [/401|403|unauthor|invalid.*key|api.?key/i, "鉴权失败, 请联系管理员检查 API Key"],
  [/content_policy|safety|moderation|审核/i, "提示词被内容审核拦截, 请调整描述后重试"],
];

const STATUS_PREFIX = /^Request failed with status code +/i;

export function describeImageServiceError(text: string | null | undefined): string | undefined {
  if (!text || !text.trim()) return undefined;
  for (const [pattern, hint] of RULES) if (pattern.test(text)) return hint;
  return text.replace(STATUS_PREFIX, "请求失败, 状态码 ");
}
