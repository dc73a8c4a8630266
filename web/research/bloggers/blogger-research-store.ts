// Blogger research: runs the benchmark-blogger pipeline one keyword at a time, keeps the bloggers
// found per keyword and the notes streamed while searching. The keyword history, the bloggers per
// keyword and the active keyword survive a reload (under "tolvane-blogger-research").
import { create } from "zustand";
import { createJSONStorage, persist } from "zustand/middleware";

import { createTagLogger } from "../../lib/tag-logger";
import {
  type CollectedNoteSummary,
  deleteKeywordFromBloggerMap,
  fetchBloggersByKeyword,
  fetchKeywordHistory,
  type KeywordBlogger,
  type KeywordHistoryRow,
  stopNoteCollect,
  subscribeCollectProgress,
} from "../../lib/xiaohongshu-api";
import {
  type BloggerPipelineOptions,
  type BloggerPipelineProgress,
  bloggerPipelineStopCount,
  runBloggerPipeline,
  stopBloggerPipeline,
} from "./blogger-pipeline";

export const BLOGGER_RESEARCH_STORAGE_KEY = "tolvane-blogger-research";

const log = createTagLogger("bloggerResearch");

export interface BloggerResearchState {
  keywordHistory: KeywordHistoryRow[];
  bloggersByKeyword: Record<string, KeywordBlogger[]>;
  activeKeyword: string | null;
  pipelineProgress: BloggerPipelineProgress | null;
  isRunning: boolean;
  lastError: string | null;
  streamingNotes: CollectedNoteSummary[];
  loadHistory(): Promise<void>;
  selectKeyword(keyword: string): Promise<void>;
  /** Loads the keyword's bloggers from the map without making it the active keyword. */
  loadBloggers(keyword: string): Promise<void>;
  runForKeyword(keyword: string, options?: BloggerPipelineOptions): Promise<void>;
  /** One keyword after another; a stop ends the whole batch. */
  runForKeywords(keywords: readonly string[], options?: BloggerPipelineOptions): Promise<void>;
  /** The pipeline finishes the blogger being loaded, and the service stops its collection. */
  stop(): Promise<void>;
  removeKeyword(keyword: string): Promise<void>;
  /** Drops deleted bloggers from every keyword's list. */
  forgetBloggers(userIds: readonly string[]): void;
  appendStreamingNote(note: CollectedNoteSummary): void;
  clearStreamingNotes(): void;
  clearError(): void;
}

type PersistedResearch = Pick<BloggerResearchState, "keywordHistory" | "bloggersByKeyword" | "activeKeyword">;

// Bloggers of a keyword are reloaded while a run goes on; only the newest answer per keyword is kept.
const listVersions = new Map<string, number>();
const nextListVersion = (keyword: string) => {
  const version = (listVersions.get(keyword) ?? 0) + 1;
  listVersions.set(keyword, version);
  return version;
};

export const useBloggerResearchStore = create<BloggerResearchState>()(
  persist(
    (set, get) => {
      const storeBloggers = (keyword: string, bloggers: KeywordBlogger[]) =>
        set((state) => ({ bloggersByKeyword: { ...state.bloggersByKeyword, [keyword]: bloggers } }));

      const reloadBloggers = async (keyword: string) => {
        const version = nextListVersion(keyword);
        const answer = await fetchBloggersByKeyword(keyword);
        if (answer.success && listVersions.get(keyword) === version) storeBloggers(keyword, answer.bloggers);
      };

      const reloadQuietly = (keyword: string) => {
        reloadBloggers(keyword).catch((error: unknown) => log.warn("reload bloggers failed:", error));
      };

      const runOne = async (raw: string, options: BloggerPipelineOptions | undefined, keepError: boolean) => {
        const keyword = raw.trim();
        if (!keyword) return;
        if (get().isRunning) {
          console.warn("[bloggerResearch] already running, skip");
          return;
        }
        set((state) => ({
          isRunning: true,
          lastError: keepError ? state.lastError : null,
          activeKeyword: keyword,
          streamingNotes: [],
          pipelineProgress: null,
        }));

        let unsubscribe: (() => void) | null = subscribeCollectProgress((event) => {
          // The stream carries every collection of the service; a blogger's own note load is
          // named "profile:" and an id.
          if (event.type !== "note_collected" || !event.note) return;
          if (event.keyword !== undefined && event.keyword !== keyword) return;
          get().appendStreamingNote(event.note);
        });
        const closeStream = () => {
          unsubscribe?.();
          unsubscribe = null;
        };

        let lastBlogger = 0;
        try {
          const result = await runBloggerPipeline(
            keyword,
            (progress) => {
              set({ pipelineProgress: progress });
              if (progress.phase !== "searching") closeStream();
              if (progress.phase === "aggregating" && (progress.bloggerCount ?? 0) > 0) reloadQuietly(keyword);
              if (progress.phase === "enriching") {
                const current = progress.currentBlogger ?? 0;
                if (current > 1 && current !== lastBlogger) reloadQuietly(keyword);
                lastBlogger = current;
              }
              if (progress.phase === "done") reloadQuietly(keyword);
            },
            options,
          );
          storeBloggers(keyword, result.bloggers);
          await get().loadHistory();
          set({ pipelineProgress: null });
        } catch (error) {
          set({ lastError: (error instanceof Error && error.message) || "pipeline 运行失败" });
        } finally {
          closeStream();
          set({ isRunning: false });
        }
      };

      return {
        keywordHistory: [],
        bloggersByKeyword: {},
        activeKeyword: null,
        pipelineProgress: null,
        isRunning: false,
        lastError: null,
        streamingNotes: [],

        loadHistory: async () => {
          try {
            const answer = await fetchKeywordHistory();
            if (!answer.success) return;
            set({ keywordHistory: answer.history });
            const first = answer.history[0];
            if (!get().activeKeyword && first) await get().selectKeyword(first.keyword);
          } catch (error) {
            log.error("loadHistory failed:", error);
          }
        },

        selectKeyword: async (keyword) => {
          set({ activeKeyword: keyword });
          try {
            await reloadBloggers(keyword);
          } catch (error) {
            log.error("selectKeyword failed:", error);
          }
        },

        loadBloggers: async (keyword) => {
          try {
            await reloadBloggers(keyword);
          } catch (error) {
            log.warn("loadBloggers failed:", error);
          }
        },

        runForKeyword: (keyword, options) => runOne(keyword, options, false),

        runForKeywords: async (keywords, options) => {
          const stopsBefore = bloggerPipelineStopCount();
          let first = true;
          for (const keyword of keywords) {
            if (!keyword.trim()) continue;
            if (bloggerPipelineStopCount() !== stopsBefore) break;
            // An earlier keyword's failure stays in view while the rest of the batch runs.
            await runOne(keyword, options, !first);
            first = false;
          }
        },

        stop: async () => {
          stopBloggerPipeline();
          try {
            await stopNoteCollect();
          } catch {
            // The pipeline stops after the current blogger in any case.
          }
        },

        removeKeyword: async (keyword) => {
          try {
            await deleteKeywordFromBloggerMap(keyword);
            nextListVersion(keyword);
            set((state) => {
              const { [keyword]: _removed, ...rest } = state.bloggersByKeyword;
              return { bloggersByKeyword: rest, activeKeyword: state.activeKeyword === keyword ? null : state.activeKeyword };
            });
            await get().loadHistory();
          } catch (error) {
            log.error("removeKeyword failed:", error);
          }
        },

        forgetBloggers: (userIds) => {
          const gone = new Set(userIds);
          set((state) => ({
            bloggersByKeyword: Object.fromEntries(
              Object.entries(state.bloggersByKeyword).map(([keyword, list]) => [keyword, list.filter((blogger) => !gone.has(blogger.user_id))]),
            ),
          }));
        },

        appendStreamingNote: (note) =>
          set((state) =>
            state.streamingNotes.some((known) => known.note_id === note.note_id)
              ? state
              : { streamingNotes: [...state.streamingNotes, note] },
          ),
        clearStreamingNotes: () => set({ streamingNotes: [] }),
        clearError: () => set({ lastError: null }),
      };
    },
    {
      name: BLOGGER_RESEARCH_STORAGE_KEY,
      storage: createJSONStorage(() => localStorage),
      partialize: (state): PersistedResearch => ({
        keywordHistory: state.keywordHistory,
        bloggersByKeyword: state.bloggersByKeyword,
        activeKeyword: state.activeKeyword,
      }),
    },
  ),
);

/** The store under the name the rest of the page knows it by. */
export const bloggerResearch = useBloggerResearchStore;

export const selectIsRunning = (state: BloggerResearchState) => state.isRunning;
export const selectPipelineProgress = (state: BloggerResearchState) => state.pipelineProgress;
export const selectKeywordHistory = (state: BloggerResearchState) => state.keywordHistory;
export const selectHasHistory = (state: BloggerResearchState) => state.keywordHistory.length > 0;
export const selectLastError = (state: BloggerResearchState) => state.lastError;
export const selectBloggerCountFor = (keyword: string | null | undefined) => (state: BloggerResearchState) =>
  keyword ? (state.bloggersByKeyword[keyword]?.length ?? 0) : 0;
/** True while the pipeline runs for this very keyword. */
export const selectIsRunningFor = (keyword: string | null | undefined) => (state: BloggerResearchState) =>
  Boolean(keyword) && state.isRunning && state.pipelineProgress?.keyword === keyword;

export type { BloggerPipelineOptions, BloggerPipelineProgress } from "./blogger-pipeline";
