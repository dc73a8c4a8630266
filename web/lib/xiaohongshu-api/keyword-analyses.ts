// Stored AI analyses of a keyword's suggestion words, one label per keyword.
import { type Envelope, eitherOk, listOr, segment, successOrCodeOk } from "./envelope";
import { mcpRequest } from "./request";

export interface KeywordAnalysisRow {
  /** The analysis's label. */
  parent_keyword: string;
  analyzed_at: string;
  analysis?: unknown;
  [field: string]: unknown;
}

export async function saveKeywordAnalysis({ keyword, analysis }: { keyword: string; analysis: unknown }): Promise<{ success: boolean; message: string }> {
  const envelope = await mcpRequest<Envelope>({ url: "/v1/keyword/analysis/save", method: "POST", data: { keyword, analysis } });
  return { success: eitherOk(envelope), message: envelope.message || "" };
}

export async function getLatestKeywordAnalysis(
  keyword: string,
): Promise<{ success: boolean; data: KeywordAnalysisRow | undefined; message: string }> {
  const envelope = await mcpRequest<Envelope<KeywordAnalysisRow>>({ url: `/v1/keyword/analysis/latest?keyword=${encodeURIComponent(keyword)}` });
  return { success: successOrCodeOk(envelope), data: envelope.data, message: envelope.message || "" };
}

export async function deleteKeywordAnalysis(keyword: string): Promise<{ success: boolean; message: string }> {
  const envelope = await mcpRequest<Envelope>({ url: `/v1/keyword/analysis/${segment(keyword)}`, method: "DELETE" });
  return { success: eitherOk(envelope), message: envelope.message || "" };
}

export async function listKeywordAnalyses(): Promise<{ success: boolean; data: KeywordAnalysisRow[] }> {
  const envelope = await mcpRequest<Envelope>({ url: "/v1/keyword/analysis/list" });
  return { success: successOrCodeOk(envelope), data: listOr<KeywordAnalysisRow>(envelope.data) };
}
