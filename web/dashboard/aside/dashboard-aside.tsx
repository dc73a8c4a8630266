// The column beside the notes board.
import { BloggerBriefsPanel } from "./blogger-briefs-panel";
import { KeywordCloudPanel } from "./keyword-cloud-panel";

export function DashboardAside() {
  return (
    <aside aria-label="赛道侧栏" className="flex w-72 shrink-0 flex-col gap-4 overflow-y-auto border-l bg-muted/30 p-4">
      <KeywordCloudPanel />
      <BloggerBriefsPanel />
    </aside>
  );
}
