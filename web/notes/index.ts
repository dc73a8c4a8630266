// What other features take from notes/: they import it from here, never from its files.
export { AddBenchmarkToDraftDialog } from "./benchmark-sinking/add-benchmark-to-draft-dialog";
export type { BenchmarkItem, SinkOutcome } from "./benchmark-sinking/sink-benchmarks";
export { startDraftAnalysis } from "./benchmark-sinking/start-draft-analysis";
export { benchmarkSource } from "./benchmarks/benchmark-source";
export type { BenchmarkSource } from "./benchmarks/benchmark-source";
export { firstCharacters } from "./benchmarks/figures";
export { NoteDetailModal } from "./benchmarks/note-detail-modal";
export { needsDetail, topTags } from "./benchmarks/note-library";
export { revisionTimeAgo } from "./drafts-panel/revision-time";
export { notePageUrl } from "./note-page-url";
export type { TrackReportContext } from "./topic-context";
export { keywordAnalysisToTopics, trackReportToTopics } from "./topics/analysis-topics";
export { objectOf, parsedJson, textsOf } from "./topics/json-fields";
export { topicToCreatePayload } from "./topics/stored-topics";
export type { TopicItem, TopicSource } from "./topics/topic-item";
