// Stored comparison reports of several benchmark bloggers.
import { type Envelope, listOr, segment, successOk, successOrCodeOk } from "./envelope";
import { mcpRequest } from "./request";

export interface StoredBenchmarkReport {
  id: number;
  /** JSON text of an array. */
  blogger_ids: string;
  /** JSON text of an array. */
  blogger_names: string;
  /** JSON text or object. */
  report_data: unknown;
  summary: string;
  created_at: string;
  /** 1 once synced. */
  synced_to_profile: number;
}

export interface BenchmarkReportDraft {
  bloggerIds: string[];
  bloggerNames: string[];
  reportData: unknown;
  summary: string;
}

export async function saveBenchmarkReport({ bloggerIds, bloggerNames, reportData, summary }: BenchmarkReportDraft): Promise<{ success: boolean; id: unknown }> {
  const envelope = await mcpRequest<Envelope>({
    url: "/v1/benchmark/reports",
    method: "POST",
    data: {
      bloggerIds: JSON.stringify(bloggerIds),
      bloggerNames: JSON.stringify(bloggerNames),
      reportData: JSON.stringify(reportData),
      summary,
    },
  });
  return { success: successOrCodeOk(envelope), id: envelope.id };
}

export async function listBenchmarkReports(limit = 20): Promise<{ success: boolean; reports: StoredBenchmarkReport[] }> {
  const envelope = await mcpRequest<Envelope>({ url: `/v1/benchmark/reports?limit=${limit}` });
  return { success: successOk(envelope), reports: listOr<StoredBenchmarkReport>(envelope.reports) };
}

export async function getBenchmarkReport(id: string | number): Promise<{ success: boolean; report: StoredBenchmarkReport | undefined }> {
  const envelope = await mcpRequest<Envelope>({ url: `/v1/benchmark/reports/${segment(id)}` });
  return { success: successOk(envelope), report: envelope.report as StoredBenchmarkReport | undefined };
}

export async function deleteBenchmarkReport(id: string | number): Promise<{ success: boolean }> {
  return { success: successOk(await mcpRequest<Envelope>({ url: `/v1/benchmark/reports/${segment(id)}`, method: "DELETE" })) };
}
