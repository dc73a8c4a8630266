// Client of the memory service's HTTP API: the operating profile and preferences, role memories,
// benchmark bloggers and notes, and the user's own accounts. The page calls it with its own
// fetch and without a token.
import { fetchBloggerProfile, fetchUserProfile } from "./xiaohongshu-api";

const MEMORY_SERVICE = "http://127.0.0.1:18064";

export type MemoryFields = Record<string, string>;

export interface GlobalMemory {
  profile: MemoryFields;
  preferences: MemoryFields;
}

export interface RoleMemoryEntry {
  content: string;
  tags?: string[];
}

export interface RoleMemoryQuery {
  days?: number;
  from?: string;
  to?: string;
}

export interface ProfileSummary {
  persona: string;
  contentPattern: string;
  topicDirection: string;
  dataBaseline: string;
  analyzedAt: string;
}

export interface BenchmarkBlogger {
  userId: string;
  nickname?: string;
  reason?: string;
  tags?: string[];
  source?: string;
  profileSummary?: ProfileSummary;
  [field: string]: unknown;
}

export type BenchmarkNote = Record<string, unknown>;

export interface MyAccount {
  userId: string;
  nickname?: string;
  avatar?: string;
  redId?: string;
  note?: string;
}

// The parts of a blogger's AI profile that the summary reads.
export interface BloggerAiProfile {
  positioning?: string;
  accountStatus?: { stage?: string };
  topicStrategy?: { mainThemes?: unknown; topicPatterns?: string };
  contentDirections?: unknown;
  titleFormulas?: { pattern?: string; effectiveness?: string }[];
}

export interface BloggerStats {
  analyzedAt?: string;
  fans?: number;
  avgLikes?: number;
}

export interface SyncOutcome {
  total: number;
  updated: number;
  skipped: number;
}

export async function memoryFetch<T = unknown>(path: string, options: RequestInit = {}): Promise<T> {
  const response = await fetch(`${MEMORY_SERVICE}${path}`, {
    headers: { "Content-Type": "application/json" },
    ...options,
  });
  if (!response.ok) {
    let body = "";
    try {
      body = await response.text();
    } catch {
      // An unreadable body counts as empty.
    }
    throw new Error(`memory-mcp ${path} ${response.status}: ${body}`);
  }
  return (await response.json()) as T;
}

const send = (method: string, body: unknown): RequestInit => ({ method, body: JSON.stringify(body) });
const rolePath = (role: string) => `/api/role/${encodeURIComponent(role)}`;
const bloggerPath = (userId: string) => `/api/benchmarks/bloggers/${encodeURIComponent(userId)}`;

function joinParts(parts: unknown[], separator: string): string {
  return parts.filter((part): part is string => typeof part === "string" && part !== "").join(separator);
}

function firstTexts(list: unknown, count: number): string[] {
  return Array.isArray(list) ? list.slice(0, count).filter((item): item is string => typeof item === "string") : [];
}

function fansText(fans: number): string {
  return `${fans >= 10_000 ? `${(fans / 10_000).toFixed(1)}w` : fans} 粉`;
}

function likesText(likes: number): string {
  return `单篇均赞 ${likes >= 1_000 ? `${(likes / 1_000).toFixed(1)}k` : likes}`;
}

export function buildBenchmarkProfileSummary(profile: BloggerAiProfile, stats: BloggerStats): ProfileSummary {
  const formulas = Array.isArray(profile.titleFormulas) ? profile.titleFormulas : [];
  const strong = formulas.filter((formula) => formula?.effectiveness === "high").slice(0, 2);
  const titlePatterns = joinParts((strong.length > 0 ? strong : formulas.slice(0, 2)).map((formula) => formula?.pattern), " ; ");
  return {
    persona: joinParts([profile.positioning, profile.accountStatus?.stage], " · "),
    topicDirection: joinParts(
      [
        joinParts(firstTexts(profile.topicStrategy?.mainThemes, 3), " / "),
        joinParts(firstTexts(profile.contentDirections, 3), " / "),
      ],
      " | ",
    ),
    contentPattern: joinParts([profile.topicStrategy?.topicPatterns, titlePatterns && `常用标题：${titlePatterns}`], " | "),
    dataBaseline: joinParts([stats.fans ? fansText(stats.fans) : "", stats.avgLikes ? likesText(stats.avgLikes) : ""], " · "),
    analyzedAt: stats.analyzedAt ?? "",
  };
}

function numberOf(value: unknown): number {
  const number = Number(value);
  return Number.isFinite(number) ? number : 0;
}

// A summary from the blogger's stored AI profile and the cached platform profile; none when there
// is no AI profile or anything fails.
async function deriveProfileSummary(userId: string): Promise<ProfileSummary | null> {
  try {
    const [ai, cached] = await Promise.all([
      fetchBloggerProfile(userId).catch(() => ({ success: false }) as const),
      fetchUserProfile(userId, { cacheOnly: true }).catch(() => ({ success: false }) as const),
    ]);
    if (!ai.success || !("data" in ai) || !ai.data?.profile) return null;
    const stored = ai.data.profile;
    const profile = (typeof stored === "string" ? JSON.parse(stored) : stored) as BloggerAiProfile;
    const platform = cached.success && "data" in cached ? cached.data : undefined;
    const feeds = platform?.feeds ?? [];
    const stats: BloggerStats = { analyzedAt: ai.data.analyzed_at ?? "", fans: numberOf(platform?.interactions?.fans) };
    if (feeds.length > 0) stats.avgLikes = Math.round(feeds.reduce((sum, feed) => sum + numberOf(feed.likes), 0) / feeds.length);
    return buildBenchmarkProfileSummary(profile ?? {}, stats);
  } catch {
    return null;
  }
}

// `signal` lets a caller give up on a service that takes the connection and never answers: the
// web view puts no time limit of its own on such a request.
async function getGlobalMemory(options: { signal?: AbortSignal } = {}): Promise<GlobalMemory> {
  return memoryFetch<GlobalMemory>("/api/global", options.signal ? { signal: options.signal } : {});
}

async function updateGlobalProfile(field: string, content: string, options: { signal?: AbortSignal } = {}): Promise<void> {
  await memoryFetch("/api/global/profile", { ...send("POST", { field, content }), ...options });
}

async function updateGlobalPreferences(field: string, content: string, options: { signal?: AbortSignal } = {}): Promise<void> {
  await memoryFetch("/api/global/preferences", { ...send("POST", { field, content }), ...options });
}

async function getRoleMemories(role: string, query: RoleMemoryQuery = {}): Promise<string[]> {
  const params = new URLSearchParams({ days: String(query.days ?? 30) });
  if (query.from) params.set("from", query.from);
  if (query.to) params.set("to", query.to);
  const answer = await memoryFetch<{ memories: string[] }>(`${rolePath(role)}/memories?${params}`);
  return answer.memories;
}

async function deleteRoleDailyMemory(role: string, date: string): Promise<void> {
  // A well-formed date is the same encoded or not; anything else cannot reach another path.
  await memoryFetch(`${rolePath(role)}/daily/${encodeURIComponent(date)}`, { method: "DELETE" });
}

async function writeRoleMemory(role: string, entry: RoleMemoryEntry): Promise<void> {
  await memoryFetch(`${rolePath(role)}/memory`, send("POST", entry));
}

async function listBenchmarkBloggers(options: { signal?: AbortSignal } = {}): Promise<BenchmarkBlogger[]> {
  return (await memoryFetch<{ bloggers: BenchmarkBlogger[] }>("/api/benchmarks/bloggers", options.signal ? { signal: options.signal } : {})).bloggers;
}

async function addBenchmarkBlogger(blogger: BenchmarkBlogger): Promise<BenchmarkBlogger> {
  let sent = blogger;
  if (!blogger.profileSummary) {
    const profileSummary = await deriveProfileSummary(blogger.userId);
    if (profileSummary) sent = { ...blogger, profileSummary };
  }
  return (await memoryFetch<{ blogger: BenchmarkBlogger }>("/api/benchmarks/bloggers", send("POST", sent))).blogger;
}

async function removeBenchmarkBlogger(userId: string): Promise<void> {
  await memoryFetch(bloggerPath(userId), { method: "DELETE" });
}

async function updateBenchmarkBloggerProfile(userId: string, summary: ProfileSummary): Promise<boolean> {
  return (await memoryFetch<{ ok: boolean }>(`${bloggerPath(userId)}/profile-summary`, send("PATCH", summary))).ok;
}

// One blogger at a time, so the data service is never asked for many profiles at once.
async function syncBenchmarkProfileSummaries(): Promise<SyncOutcome> {
  const bloggers = await listBenchmarkBloggers().catch(() => [] as BenchmarkBlogger[]);
  let updated = 0;
  for (const blogger of bloggers) {
    if (blogger.profileSummary) continue;
    const summary = await deriveProfileSummary(blogger.userId);
    if (!summary) continue;
    const ok = await updateBenchmarkBloggerProfile(blogger.userId, summary).catch(() => false);
    if (ok === true) updated++;
  }
  return { total: bloggers.length, updated, skipped: bloggers.length - updated };
}

async function listBenchmarkNotes(): Promise<BenchmarkNote[]> {
  return (await memoryFetch<{ notes: BenchmarkNote[] }>("/api/benchmarks/notes")).notes;
}

async function addBenchmarkNote(note: BenchmarkNote): Promise<BenchmarkNote> {
  return (await memoryFetch<{ note: BenchmarkNote }>("/api/benchmarks/notes", send("POST", note))).note;
}

async function listMyAccounts(): Promise<MyAccount[]> {
  return (await memoryFetch<{ accounts: MyAccount[] }>("/api/my-accounts")).accounts;
}

async function addMyAccount(account: MyAccount): Promise<MyAccount> {
  return (await memoryFetch<{ account: MyAccount }>("/api/my-accounts", send("POST", account))).account;
}

async function removeMyAccount(userId: string): Promise<void> {
  await memoryFetch(`/api/my-accounts/${encodeURIComponent(userId)}`, { method: "DELETE" });
}

async function getActiveMyAccount(): Promise<MyAccount | null> {
  return (await memoryFetch<{ active: MyAccount | null }>("/api/my-accounts/active")).active;
}

async function setActiveMyAccount(userId: string): Promise<MyAccount | null> {
  const answer = await memoryFetch<{ ok?: unknown; message?: string; active?: MyAccount | null }>(
    "/api/my-accounts/active",
    send("PUT", { userId }),
  );
  if (answer.ok !== true) throw new Error(answer.message || "切换激活账号失败");
  return answer.active ?? null;
}

export const memoryApi = {
  getGlobalMemory,
  updateGlobalProfile,
  updateGlobalPreferences,
  getRoleMemories,
  deleteRoleDailyMemory,
  writeRoleMemory,
  listBenchmarkBloggers,
  addBenchmarkBlogger,
  removeBenchmarkBlogger,
  updateBenchmarkBloggerProfile,
  syncBenchmarkProfileSummaries,
  buildBenchmarkProfileSummary,
  listBenchmarkNotes,
  addBenchmarkNote,
  listMyAccounts,
  addMyAccount,
  removeMyAccount,
  getActiveMyAccount,
  setActiveMyAccount,
};
