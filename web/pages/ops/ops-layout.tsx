// The frame of the operations area (/ops): the content library and the drafts tab above the page
// of the chosen one. The drafts tab carries the data dot while an unpublished draft exists.
import { useEffect, useState } from "react";

import { listDrafts } from "../../lib/xiaohongshu-api";
import { TabbedArea } from "../research/research-tab-bar";

export function OpsLayout() {
  const [hasDrafts, setHasDrafts] = useState(false);
  useEffect(() => {
    let live = true;
    listDrafts()
      .then((answer) => {
        if (live && answer.success) setHasDrafts(answer.data.some((draft) => draft.status === "draft"));
      })
      .catch(() => {});
    return () => {
      live = false;
    };
  }, []);
  const tabs = [
    { to: "/ops/library", label: "爆款库", hasData: true },
    { to: "/ops/drafts", label: "草稿箱", hasData: hasDrafts },
  ];
  return <TabbedArea label="运营" tabs={tabs} />;
}
