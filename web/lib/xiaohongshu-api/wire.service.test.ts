// What each wrapper puts on the wire, as the data service stand-in logged it: method, path with
// its query in order, and the JSON body with its keys in order.
import { beforeAll, describe, expect, it, vi } from "vitest";
import { type LoggedRequest, useFakeService } from "./test-support/fake-service";
import * as api from "./index";

vi.mock("../shell", () => import("./test-support/service-target"));
vi.mock("../build-env", () => import("./test-support/service-target"));

// Simulated collections answer at once; only their requests matter here.
const service = useFakeService({ eachCase: "clear-requests", switches: { stepMs: 0 } });

beforeAll(() => {
  vi.spyOn(console, "log").mockImplementation(() => {});
});

// The one request a call made. Answers do not matter here, so failures are let go.
async function sentBy(call: () => Promise<unknown>): Promise<LoggedRequest[]> {
  await call().catch(() => {});
  return service.control.requests();
}

type Row = [name: string, call: () => Promise<unknown>, request: string, body?: unknown];

const rows: Row[] = [
  ["fetchTrending, defaults", () => api.fetchTrending(), "GET /v1/cached/trending?page=1&page_size=10"],
  [
    "fetchTrending, every filter",
    () => api.fetchTrending(2, 20, "通勤 女装", "穿/搭", true, false, true),
    "GET /v1/cached/trending?page=2&page_size=20&keyword=%E9%80%9A%E5%8B%A4%20%E5%A5%B3%E8%A3%85&category=%E7%A9%BF%2F%E6%90%AD&exact=true&include_images=false&enriched_only=true",
  ],
  ["deleteTrending", () => api.deleteTrending("a/b"), "DELETE /v1/cached/trending/a%2Fb"],
  ["batchDeleteTrending", () => api.batchDeleteTrending(["n1", "n2"]), "POST /v1/cached/trending/batch-delete", { noteIds: ["n1", "n2"] }],
  ["addByUrl", () => api.addByUrl("https://x.example/1", "穿搭", 20), "POST /v1/cached/trending/add-by-url", { url: "https://x.example/1", category: "穿搭", maxComments: 20 }],
  ["batchEnrich, every note", () => api.batchEnrich(), "POST /v1/cached/trending/enrich", { note_ids: [] }],
  ["batchEnrich, some notes", () => api.batchEnrich(["n1"]), "POST /v1/cached/trending/enrich", { note_ids: ["n1"] }],
  ["getEnrichProgress", () => api.getEnrichProgress(), "GET /v1/cached/trending/enrich/progress"],
  ["enrichSingle", () => api.enrichSingle("n1"), "POST /v1/cached/trending/enrich", { note_ids: ["n1"], visible: true }],
  ["fetchTrendingAnalytics", () => api.fetchTrendingAnalytics(), "GET /v1/cached/trending/analytics"],
  ["fetchStats", () => api.fetchStats(), "GET /v1/stats"],
  ["getNoteImages", () => api.getNoteImages("n/1"), "GET /v1/note/n%2F1/images"],

  ["likeFeed", () => api.likeFeed("f1", "x"), "POST /v1/feeds/like", { feed_id: "f1", xsec_token: "x", unlike: false }],
  ["favoriteFeed", () => api.favoriteFeed("f1", "x", true), "POST /v1/feeds/favorite", { feed_id: "f1", xsec_token: "x", unfavorite: true }],
  ["previewContent", () => api.previewContent({ title: "t", content: "c" }), "POST /v1/content/preview", { title: "t", content: "c" }],
  [
    "fetchFeedsByKeyword with bloggers",
    () => api.fetchFeedsByKeyword({ keyword: "通勤", userIds: ["u1", "u2"], limit: 5 }),
    "GET /v1/feeds/by-keyword?keyword=%E9%80%9A%E5%8B%A4&userIds=u1%2Cu2&limit=5",
  ],
  ["fetchFeedsByKeyword, no bloggers", () => api.fetchFeedsByKeyword({ keyword: "a b", userIds: [] }), "GET /v1/feeds/by-keyword?keyword=a+b"],

  ["getDaemonStatus", () => api.getDaemonStatus(), "GET /v1/daemon/status"],
  ["openLoginWindow", () => api.openLoginWindow(), "GET /v1/login/open"],
  ["getLoginStatus", () => api.getLoginStatus(), "GET /v1/login/status"],
  ["logoutXhs", () => api.logoutXhs(), "GET /v1/logout"],

  ["fetchUserProfile", () => api.fetchUserProfile("u 1"), "GET /v1/user/profile?userId=u+1&source=dom"],
  ["fetchUserSnapshots", () => api.fetchUserSnapshots("u/1"), "GET /v1/user/u%2F1/snapshots?limit=52"],
  ["fetchFeedSnapshotsBulk", () => api.fetchFeedSnapshotsBulk("u1"), "GET /v1/user/u1/feed-snapshots?weeks=12"],
  ["enrichMyNote", () => api.enrichMyNote("n1", "x"), "POST /v1/user/notes/enrich", { note_id: "n1", xsec_token: "x" }],
  ["batchEnrichMyNotes", () => api.batchEnrichMyNotes(), "POST /v1/user/notes/batch-enrich", null],
  [
    "batchEnrichUserProfileFeeds",
    () => api.batchEnrichUserProfileFeeds("u1", ["n1"], 5),
    "POST /v1/user/profile/feeds/enrich",
    { userId: "u1", noteIds: ["n1"], limit: 5 },
  ],
  ["fetchQueriedUsers", () => api.fetchQueriedUsers(), "GET /v1/user/queried-list?limit=20&offset=0"],
  ["deleteQueriedUser", () => api.deleteQueriedUser("u/1"), "DELETE /v1/user/profile/u%2F1"],

  ["collectSuggestions", () => api.collectSuggestions("k"), "POST /v1/suggestions/collect", { keyword: "k" }],
  ["collectSuggestionsDeep", () => api.collectSuggestionsDeep("k"), "POST /v1/suggestions/collect-deep", { keyword: "k", max_level: 2, max_per_level: 8 }],
  ["collectSuggestionsAlphabet", () => api.collectSuggestionsAlphabet("k"), "POST /v1/suggestions/collect-alphabet", { keyword: "k" }],
  [
    "collectSuggestionsFull, defaults",
    () => api.collectSuggestionsFull("k"),
    "POST /v1/suggestions/collect-full",
    { keyword: "k", alphabet_mode: "off", max_level: 2, max_per_level: 8 },
  ],
  [
    "collectSuggestionsFull, options",
    () => api.collectSuggestionsFull("k", { alphabetMode: "full", maxLevel: 3, maxPerLevel: 5 }),
    "POST /v1/suggestions/collect-full",
    { keyword: "k", alphabet_mode: "full", max_level: 3, max_per_level: 5 },
  ],
  ["getSuggestionsByRoot", () => api.getSuggestionsByRoot("a/b"), "GET /v1/suggestions?root=a%2Fb"],
  ["getSuggestions", () => api.getSuggestions("a b"), "GET /v1/suggestions?keyword=a%20b"],
  ["getCollectedKeywords", () => api.getCollectedKeywords(), "GET /v1/suggestions?limit=50&offset=0"],
  ["deleteSuggestions", () => api.deleteSuggestions("a/b"), "DELETE /v1/suggestions/a%2Fb"],
  ["stopSuggestionCollect", () => api.stopSuggestionCollect(), "POST /v1/suggestions/stop", null],
  ["getSuggestionCollectStatus", () => api.getSuggestionCollectStatus(), "GET /v1/suggestions/status"],

  [
    "searchFeeds",
    () => api.searchFeeds("k", { noteType: "video", sort: "hot", timeRange: "week" }),
    "POST /v1/notes/search-feeds",
    { keyword: "k", sort: "hot", timeRange: "week", noteType: "video" },
  ],
  [
    "searchCollectNotes",
    () => api.searchCollectNotes("k", { maxComments: 5, count: 10, timeRange: "week", noteType: "video", sort: "hot" }),
    "POST /v1/notes/search-collect",
    { keyword: "k", sort: "hot", noteType: "video", timeRange: "week", count: 10, maxComments: 5 },
  ],
  ["collectNoteByUrl", () => api.collectNoteByUrl("https://x.example/1", 10), "POST /v1/notes/collect-by-url", { url: "https://x.example/1", maxComments: 10 }],
  ["stopNoteCollect", () => api.stopNoteCollect(), "POST /v1/notes/stop", null],

  [
    "upsertBloggerKeywordMap",
    () => api.upsertBloggerKeywordMap([{ avatar: "a", nickname: "n", matchCount: 2, keyword: "k", userId: "u1" }]),
    "POST /v1/blogger-keyword-map/upsert",
    { entries: [{ userId: "u1", keyword: "k", matchCount: 2, nickname: "n", avatar: "a" }] },
  ],
  ["fetchBloggersByKeyword", () => api.fetchBloggersByKeyword("a/b"), "GET /v1/blogger-keyword-map/by-keyword?keyword=a%2Fb"],
  ["fetchKeywordsByBlogger", () => api.fetchKeywordsByBlogger("u 1"), "GET /v1/blogger-keyword-map/by-blogger?user_id=u%201"],
  ["fetchKeywordHistory", () => api.fetchKeywordHistory(), "GET /v1/blogger-keyword-map/history"],
  ["deleteKeywordFromBloggerMap", () => api.deleteKeywordFromBloggerMap("a/b"), "DELETE /v1/blogger-keyword-map/a%2Fb"],

  ["getSupplyStats", () => api.getSupplyStats(["a", "b c"]), "GET /v1/track/supply-stats?keywords=a%2Cb%20c"],
  [
    "saveTrackReport",
    () => api.saveTrackReport({ summary: "s", reportData: { x: 1 }, title: "t", keywords: "a,b" }),
    "POST /v1/track/reports",
    { keywords: "a,b", title: "t", reportData: { x: 1 }, summary: "s" },
  ],
  ["listTrackReports", () => api.listTrackReports(), "GET /v1/track/reports?limit=20"],
  ["getTrackReportById", () => api.getTrackReportById(3), "GET /v1/track/reports/3"],
  ["deleteTrackReport", () => api.deleteTrackReport("3/x"), "DELETE /v1/track/reports/3%2Fx"],
  ["markTrackReportSynced", () => api.markTrackReportSynced(3), "POST /v1/track/reports/3/sync", null],

  ["saveKeywordAnalysis", () => api.saveKeywordAnalysis({ keyword: "k", analysis: { a: 1 } }), "POST /v1/keyword/analysis/save", { keyword: "k", analysis: { a: 1 } }],
  ["getLatestKeywordAnalysis", () => api.getLatestKeywordAnalysis("a b"), "GET /v1/keyword/analysis/latest?keyword=a%20b"],
  ["deleteKeywordAnalysis", () => api.deleteKeywordAnalysis("a/b"), "DELETE /v1/keyword/analysis/a%2Fb"],
  ["listKeywordAnalyses", () => api.listKeywordAnalyses(), "GET /v1/keyword/analysis/list"],

  [
    "saveBloggerProfile",
    () => api.saveBloggerProfile({ note_count_at_analysis: 3, profile_data: { p: 1 }, nickname: "n", user_id: "u1" }),
    "POST /v1/blogger-profile/save",
    { user_id: "u1", nickname: "n", profile_data: { p: 1 }, note_count_at_analysis: 3 },
  ],
  ["fetchBloggerProfiles", () => api.fetchBloggerProfiles(["u1"]), "POST /v1/blogger-profile/batch", { user_ids: ["u1"] }],
  ["fetchBloggerProfile", () => api.fetchBloggerProfile("a/b c"), "GET /v1/blogger-profile/a%2Fb%20c"],
  ["fetchBloggerProfileStatuses", () => api.fetchBloggerProfileStatuses(["u1"]), "POST /v1/blogger-profile/batch-status", { user_ids: ["u1"] }],
  [
    "saveBloggerProfileError",
    () => api.saveBloggerProfileError({ error: "e", nickname: "n", user_id: "u1" }),
    "POST /v1/blogger-profile/save-error",
    { user_id: "u1", nickname: "n", error: "e" },
  ],

  [
    "saveBenchmarkReport",
    () => api.saveBenchmarkReport({ bloggerIds: ["u1"], bloggerNames: ["甲"], reportData: { a: 1 }, summary: "s" }),
    "POST /v1/benchmark/reports",
    { bloggerIds: '["u1"]', bloggerNames: '["甲"]', reportData: '{"a":1}', summary: "s" },
  ],
  ["listBenchmarkReports", () => api.listBenchmarkReports(), "GET /v1/benchmark/reports?limit=20"],
  ["getBenchmarkReport", () => api.getBenchmarkReport(2), "GET /v1/benchmark/reports/2"],
  ["deleteBenchmarkReport", () => api.deleteBenchmarkReport(2), "DELETE /v1/benchmark/reports/2"],

  ["listBloggerTagDefs", () => api.listBloggerTagDefs(), "GET /v1/blogger-tags/defs"],
  ["createBloggerTagDef", () => api.createBloggerTagDef({ color: "#fff", name: "n" }), "POST /v1/blogger-tags/defs", { name: "n", color: "#fff" }],
  ["updateBloggerTagDef", () => api.updateBloggerTagDef(2, { color: "#000" }), "PATCH /v1/blogger-tags/defs/2", { color: "#000" }],
  ["deleteBloggerTagDef", () => api.deleteBloggerTagDef(2), "DELETE /v1/blogger-tags/defs/2"],
  ["setBloggerTags", () => api.setBloggerTags("u1", [1, 2]), "POST /v1/blogger-tags/set", { user_id: "u1", tag_ids: [1, 2] }],

  [
    "createDraft",
    () => api.createDraft({ title: "t", content: "c", images: [], tags: ["a"], metadata: {} }),
    "POST /v1/drafts",
    { title: "t", content: "c", images: [], tags: ["a"], metadata: {} },
  ],
  ["listDrafts", () => api.listDrafts(), "GET /v1/drafts"],
  ["getDraft", () => api.getDraft(1), "GET /v1/drafts/1"],
  ["getDraft of a climbing id", () => api.getDraft("1/../2"), "GET /v1/drafts/1%2F..%2F2"],
  ["updateDraft, metadata only", () => api.updateDraft(1, { metadata: { a: 1 } }), "PUT /v1/drafts/1", { metadata: { a: 1 } }],
  ["deleteDraft", () => api.deleteDraft(1), "DELETE /v1/drafts/1"],
  ["listDraftRevisions", () => api.listDraftRevisions(1), "GET /v1/drafts/1/revisions?limit=50"],
  ["getDraftRevision", () => api.getDraftRevision(1, 3), "GET /v1/drafts/1/revisions/3"],
  ["saveDraftRevision", () => api.saveDraftRevision(1), "POST /v1/drafts/1/revisions", { change_reason: "手动打卡" }],
  ["rollbackDraft", () => api.rollbackDraft(1, 3), "POST /v1/drafts/1/rollback/3", null],
  ["uploadDraftImage", () => api.uploadDraftImage("AAAA"), "POST /v1/drafts/upload-image", { base64: "AAAA" }],
  ["publishDraft, no options", () => api.publishDraft(1), "POST /v1/drafts/1/publish", {}],
  [
    "publishDraft, scheduled into the draft box",
    () => api.publishDraft(1, { finalAction: "save_draft", scheduleAt: "2030-01-01T08:00:00Z" }),
    "POST /v1/drafts/1/publish",
    { scheduleAt: "2030-01-01T08:00:00Z", finalAction: "save_draft" },
  ],
  ["bindPublishedNoteToDraft", () => api.bindPublishedNoteToDraft(1, "n1"), "POST /v1/drafts/1/bind-published-note", { note_id: "n1" }],

  ["listNotebookNotes", () => api.listNotebookNotes(1), "GET /v1/drafts/1/notes"],
  ["listNotebookNotes, filtered", () => api.listNotebookNotes(1, { status: "open", type: "todo" }), "GET /v1/drafts/1/notes?type=todo&status=open"],
  [
    "writeNotebookNote",
    () => api.writeNotebookNote(1, { type: "preference", body: "b", author: "user" }),
    "POST /v1/drafts/1/notes",
    { type: "preference", body: "b", author: "user" },
  ],
  ["updateNotebookNote", () => api.updateNotebookNote(1, 5, { status: "resolved" }), "PATCH /v1/drafts/1/notes/5", { status: "resolved" }],
  ["deleteNotebookNote", () => api.deleteNotebookNote(1, 5), "DELETE /v1/drafts/1/notes/5"],
  [
    "listNotebookReferences, enriched",
    () => api.listNotebookReferences(1, { enrich: true, refKind: "note" }),
    "GET /v1/drafts/1/references?ref_kind=note&enrich=true",
  ],
  [
    "addNotebookReference",
    () => api.addNotebookReference(1, { ref_kind: "note", ref_id: "n1", added_by: "manual" }),
    "POST /v1/drafts/1/references",
    { ref_kind: "note", ref_id: "n1", added_by: "manual" },
  ],
  ["removeNotebookReference", () => api.removeNotebookReference(1, 4), "DELETE /v1/drafts/1/references/4"],

  ["listSelectionDirections", () => api.listSelectionDirections(), "GET /v1/selection-directions?status=active"],
  ["createSelectionDirection", () => api.createSelectionDirection({ name: "d" }), "POST /v1/selection-directions", { name: "d" }],
  ["getSelectionDirection", () => api.getSelectionDirection(2), "GET /v1/selection-directions/2"],
  ["updateSelectionDirection", () => api.updateSelectionDirection(2, { name: "e" }), "PATCH /v1/selection-directions/2", { name: "e" }],
  ["deleteSelectionDirection", () => api.deleteSelectionDirection(2), "DELETE /v1/selection-directions/2"],
  ["listPublishedNotesByDirection", () => api.listPublishedNotesByDirection(2), "GET /v1/selection-directions/2/published"],
  ["createSelectionTopic", () => api.createSelectionTopic({ title: "t", status: "draft" }), "POST /v1/selection-topics", { title: "t", status: "draft" }],
  ["getSelectionTopic", () => api.getSelectionTopic(3), "GET /v1/selection-topics/3"],
  ["updateSelectionTopic", () => api.updateSelectionTopic(3, { title: "u" }), "PATCH /v1/selection-topics/3", { title: "u" }],
  ["deleteSelectionTopic", () => api.deleteSelectionTopic(3), "DELETE /v1/selection-topics/3"],
  ["appendTopicHistory", () => api.appendTopicHistory(3, { action: "x" }), "POST /v1/selection-topics/3/history", { action: "x" }],
  ["setTopicStatus", () => api.setTopicStatus(3, "active"), "POST /v1/selection-topics/3/status", { status: "active" }],
  ["setTopicDirection", () => api.setTopicDirection(3, null), "POST /v1/selection-topics/3/direction", { direction_id: null }],
  ["bindDraftToTopic", () => api.bindDraftToTopic(3, 1), "POST /v1/selection-topics/3/bind-draft", { draft_id: 1 }],
  ["unbindDraftFromTopic", () => api.unbindDraftFromTopic(3, 1), "POST /v1/selection-topics/3/unbind-draft", { draft_id: 1 }],

  ["refreshPublishedNote", () => api.refreshPublishedNote("n/1"), "POST /v1/published-notes/n%2F1/refresh", null],
  ["syncPublishedNotes", () => api.syncPublishedNotes("u1"), "POST /v1/published-notes/sync", { user_id: "u1", limit: 50 }],
  ["recomputeNoteCes", () => api.recomputeNoteCes("u1"), "POST /v1/notes/ces/recompute", { user_id: "u1" }],
  [
    "listNoteCes",
    () => api.listNoteCes({ limit: 200, tier: "S", archetype: "暗坑款", userId: "u1" }),
    "GET /v1/notes/ces?user_id=u1&archetype=%E6%9A%97%E5%9D%91%E6%AC%BE&tier=S&limit=200",
  ],
  ["listMyAccountSyncConfigs", () => api.listMyAccountSyncConfigs(), "GET /v1/my-account/sync-config"],
  [
    "updateMyAccountSyncInterval",
    () => api.updateMyAccountSyncInterval("u1", 6),
    "PUT /v1/my-account/sync-config",
    { user_id: "u1", sync_interval_hours: 6 },
  ],
];

describe("each wrapper sends one request", () => {
  it.each(rows)("%s", async (_name, call, request, body = null) => {
    const [sent, ...more] = await sentBy(call);
    expect(more).toEqual([]);
    expect(`${sent?.method} ${sent?.url}`).toBe(request);
    // Stringified, so that the keys' order counts too.
    expect(JSON.stringify(sent?.body)).toBe(JSON.stringify(body));
    expect(sent?.headers["content-type"]).toBe("application/json");
  });
});

describe("listSelectionTopics asks", () => {
  it.each([
    ["the bare path without a filter", {}, "/v1/selection-topics"],
    ["the bare path for every status", { status: "all" }, "/v1/selection-topics"],
    ["for topics without a direction in two statuses", { directionId: null, status: ["active", "draft"] }, "/v1/selection-topics?direction_id=null&status=active%2Cdraft"],
    ["with every filter in order", { offset: 20, limit: 10, status: "active", directionId: 4 }, "/v1/selection-topics?direction_id=4&status=active&limit=10&offset=20"],
    ["with a first page", { offset: 0 }, "/v1/selection-topics?offset=0"],
  ])("%s", async (_case, filter, url) => {
    const [sent] = await sentBy(() => api.listSelectionTopics(filter));
    expect(sent?.url).toBe(url);
  });
});

describe("getAccountInfo", () => {
  it("is a plain request that the caller can abort", async () => {
    const [sent] = await sentBy(() => api.getAccountInfo());
    expect(`${sent?.method} ${sent?.url}`).toBe("GET /v1/account/info");
    service.control.addFault({ route: "/v1/account/info", hang: true, times: 1 });
    const aborted = new AbortController();
    const answer = api.getAccountInfo(aborted.signal);
    aborted.abort();
    expect(await answer).toBeNull();
  });
});

describe("calls that need no request", () => {
  it("fetchBloggerProfileStatuses of no bloggers answers at once", async () => {
    expect(await api.fetchBloggerProfileStatuses([])).toEqual({ success: true, data: [] });
    expect(await service.control.requests()).toEqual([]);
  });
});
