// The frame of the research area (/research): its three tabs above the page of the chosen one.
import { selectHasHistory, useBloggerResearchStore } from "../../research/bloggers/blogger-research-store";
import { TabbedArea } from "./research-tab-bar";
import { selectHasCurrentReport, selectHasParentKeywords, useResearchCycleStore } from "../../research/layout/research-cycle-store";

export function ResearchLayout() {
  const hasKeywords = useResearchCycleStore(selectHasParentKeywords);
  const hasReport = useResearchCycleStore(selectHasCurrentReport);
  const hasBloggers = useBloggerResearchStore(selectHasHistory);
  const tabs = [
    { to: "/research/keywords", label: "关键词需求", hasData: hasKeywords },
    { to: "/research/bloggers", label: "找对标博主", hasData: hasBloggers },
    { to: "/research/report", label: "赛道报告", hasData: hasReport },
  ];
  return <TabbedArea label="调研" tabs={tabs} />;
}
