// The client of the local Xiaohongshu data service. Callers import the functions by name or use
// them through `xiaohongshuApi`.
import * as account from "./account";
import * as benchmarkReports from "./benchmark-reports";
import * as bloggerKeywordMap from "./blogger-keyword-map";
import * as bloggerProfiles from "./blogger-profiles";
import * as bloggerTags from "./blogger-tags";
import * as bloggers from "./bloggers";
import * as drafts from "./drafts";
import * as feeds from "./feeds";
import * as keywordAnalyses from "./keyword-analyses";
import * as notebook from "./notebook";
import * as notes from "./notes";
import * as results from "./results";
import * as selection from "./selection";
import * as streams from "./streams";
import * as suggestions from "./suggestions";
import * as trackReports from "./track-reports";
import * as trending from "./trending";

export type { Envelope } from "./envelope";
export * from "./request";
export * from "./account";
export * from "./benchmark-reports";
export * from "./blogger-keyword-map";
export * from "./blogger-profiles";
export * from "./blogger-tags";
export * from "./bloggers";
export * from "./drafts";
export * from "./feeds";
export * from "./keyword-analyses";
export * from "./notebook";
export * from "./notes";
export * from "./results";
export * from "./selection";
export * from "./streams";
export * from "./suggestions";
export * from "./track-reports";
export * from "./trending";

export const xiaohongshuApi = {
  ...trending,
  ...feeds,
  ...account,
  ...bloggers,
  ...suggestions,
  ...notes,
  ...bloggerKeywordMap,
  ...trackReports,
  ...keywordAnalyses,
  ...bloggerProfiles,
  ...benchmarkReports,
  ...bloggerTags,
  ...streams,
  ...drafts,
  ...notebook,
  ...selection,
  ...results,
};
