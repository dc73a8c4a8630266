// The "草稿箱" tab of the "做内容" area: every draft as a card, across the whole area.
import { DraftsTab } from "../../notes/drafts-tab/drafts-tab";

export function DraftsTabPage() {
  return <DraftsTab />;
}
