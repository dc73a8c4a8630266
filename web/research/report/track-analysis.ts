// The cloud's track analysis: one call with the analyst's brief and the run's data, and how its
// failures read on the page.
import { cloudRequest, type CloudAnswer } from "../../lib/cloud/request";
import { ANALYZE_TIMEOUT_MS } from "../keywords/keyword-demand-api";
import { buildTrackUserPrompt, TRACK_SYSTEM_PROMPT, type TrackPromptInput } from "./track-prompt";
import type { TrackReportData } from "./track-report-data";

export const TRACK_MAX_TOKENS = 50_000;
/** The page gives up on a generation after this long, well before the cloud client's time-out. */
export const GENERATION_ABORT_MS = 90_000;
/** How long a generation runs before it can be cancelled. */
export const CANCEL_AFTER_MS = 30_000;

export type AnalyzeTrackAnswer = CloudAnswer<TrackReportData> & { success?: boolean };

export function analyzeTrack({ signal, ...input }: TrackPromptInput & { signal?: AbortSignal }): Promise<AnalyzeTrackAnswer> {
  return cloudRequest<AnalyzeTrackAnswer>({
    url: "/agent/keywordAnalysis/analyze",
    method: "post",
    data: {
      keyword: input.keyword,
      suggestions: [{ text: buildTrackUserPrompt(input) }],
      systemPrompt: TRACK_SYSTEM_PROMPT,
      maxTokens: TRACK_MAX_TOKENS,
    },
    timeout: ANALYZE_TIMEOUT_MS,
    signal,
  });
}

export const CANCELED_TEXT = "已取消分析";
export const ABORTED_TEXT = "AI 分析超时(90 秒) · 请检查网络后重新生成";

function fieldOf(error: unknown, name: "name" | "code" | "message"): string {
  if (typeof error === "string") return name === "message" ? error : "";
  if (error === null || typeof error !== "object") return "";
  const value = (error as Record<string, unknown>)[name];
  return typeof value === "string" ? value : "";
}

/** What a failed generation shows, given how long it had run. */
export function generationErrorText(error: unknown, elapsedMs: number): string {
  const name = fieldOf(error, "name");
  const code = fieldOf(error, "code");
  const message = fieldOf(error, "message");
  if (name === "CanceledError" || name === "AbortError" || code === "ERR_CANCELED" || /aborted|canceled/i.test(message)) {
    return elapsedMs >= GENERATION_ABORT_MS - 500 ? ABORTED_TEXT : CANCELED_TEXT;
  }
  if (code === "ECONNABORTED" || /timeout/i.test(message)) return "请求超时 · 检查网络/代理后重试";
  if (/Network|network|ECONN/.test(message)) return "网络异常 · 检查网络/代理后重试";
  if (/parse|JSON/.test(message)) return "AI 返回格式异常 · 重新生成可能恢复";
  return message || "分析失败";
}
