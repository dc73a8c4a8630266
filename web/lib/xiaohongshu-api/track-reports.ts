// Track reports: the supply statistics of a set of keywords and the reports stored from them.
import { type Envelope, codeOk, listOr, segment, successOk } from "./envelope";
import { mcpRequest } from "./request";

export interface SupplyStatsRow {
  keyword: string;
  note_count: number;
  avg_likes: number;
  avg_collects: number;
  avg_comments: number;
  avg_shares: number;
  max_likes: number;
  max_collects: number;
  max_comments: number;
  /** JSON text of an array of names. */
  top_authors: string;
  /** JSON text of an array of names. */
  top_tags: string;
  unique_author_count: number;
  recent_7d_count: number;
  top_account_ratio: number;
}

export interface SupplyStats {
  stats: SupplyStatsRow[];
  comments: { keyword: string; comments: { content: string; likes: number }[] }[];
}

export interface StoredTrackReport {
  id: number;
  title: string;
  /** The report's label. */
  keywords: string;
  report_data: unknown;
  summary: string;
  created_at: string;
  /** 1 once synced. */
  synced_to_profile: number;
}

export async function getSupplyStats(keywords: string[]): Promise<{ success: boolean; data: SupplyStats | null }> {
  const envelope = await mcpRequest<Envelope<SupplyStats>>({ url: `/v1/track/supply-stats?keywords=${encodeURIComponent(keywords.join(","))}` });
  return { success: codeOk(envelope), data: envelope.data ?? null };
}

export interface TrackReportDraft {
  keywords: string;
  title: string;
  reportData: unknown;
  summary: string;
}

export async function saveTrackReport({ keywords, title, reportData, summary }: TrackReportDraft): Promise<{ success: boolean; id: unknown; message: string }> {
  const envelope = await mcpRequest<Envelope>({ url: "/v1/track/reports", method: "POST", data: { keywords, title, reportData, summary } });
  return { success: successOk(envelope), id: envelope.id, message: envelope.message || "" };
}

/** `total` counts every stored report, beyond `limit`; only when the service tells it. */
export async function listTrackReports(limit = 20): Promise<{ success: boolean; reports: StoredTrackReport[]; total?: number }> {
  const envelope = await mcpRequest<Envelope>({ url: `/v1/track/reports?limit=${limit}` });
  const listed = { success: successOk(envelope), reports: listOr<StoredTrackReport>(envelope.reports) };
  return typeof envelope.total === "number" ? { ...listed, total: envelope.total } : listed;
}

export async function getTrackReportById(id: string | number): Promise<{ success: boolean; report: StoredTrackReport | undefined }> {
  const envelope = await mcpRequest<Envelope>({ url: `/v1/track/reports/${segment(id)}` });
  return { success: successOk(envelope), report: envelope.report as StoredTrackReport | undefined };
}

export async function deleteTrackReport(id: string | number): Promise<{ success: boolean }> {
  return { success: successOk(await mcpRequest<Envelope>({ url: `/v1/track/reports/${segment(id)}`, method: "DELETE" })) };
}

export async function markTrackReportSynced(id: string | number): Promise<{ success: boolean }> {
  return { success: successOk(await mcpRequest<Envelope>({ url: `/v1/track/reports/${segment(id)}/sync`, method: "POST" })) };
}
