// The "草稿箱" tab of the "做内容" area: the drafts plugin across the whole area. Closing it goes
// back to the chat, where the dock is.
import { useCallback } from "react";
import { useNavigate } from "react-router";

import { DraftsPanel } from "../drafts-panel/drafts-panel";

export function DraftsTabPage() {
  const navigate = useNavigate();
  const onClose = useCallback(() => navigate("/create/chat"), [navigate]);
  return (
    <div className="relative h-full min-h-0 bg-card">
      <DraftsPanel isActive onClose={onClose} />
    </div>
  );
}
