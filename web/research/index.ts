// What other features take from research/: they import it from here, never from its files.
export { useBloggerResearchStore } from "./bloggers/blogger-research-store";
export { syncCompetitorsToProfile } from "./bloggers/sync-competitors";
export { ANALYZE_TIMEOUT_MS } from "./keywords/keyword-demand-api";
export { mergeSection } from "./keywords/profile-sync";
export { writeSearchSeeds } from "./keywords/search-seeds";
export { selectParentKeywords, useResearchCycleStore } from "./layout/research-cycle-store";
export type { ParentKeyword } from "./layout/research-cycle-store";
