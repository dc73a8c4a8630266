import { TriangleAlert } from "lucide-react";
import { useEffect, useState } from "react";

import { getMcpReachability, subscribeMcpReachability, type McpReachability } from "../../lib/xiaohongshu-api/request";
import { CloseButton } from "../../ui/close-button";

export function McpConnectionBanner() {
  const [reachability, setReachability] = useState<McpReachability>(getMcpReachability);
  const [dismissed, setDismissed] = useState(false);

  useEffect(() => {
    // The value may have changed between the first render and this subscription.
    setReachability(getMcpReachability());
    return subscribeMcpReachability((value) => {
      setReachability(value);
      // A dismissal lasts until the service has been reachable again.
      if (value === "ok") setDismissed(false);
    });
  }, []);

  if (reachability !== "unreachable" || dismissed) return null;
  return (
    <div role="alert" className="fixed inset-x-0 top-0 z-[60] flex items-center gap-3 border-b border-warning/30 bg-warning-soft px-4 py-2 text-warning-on shadow-sm">
      <TriangleAlert className="size-4 shrink-0 text-warning" aria-hidden />
      <p className="min-w-0 flex-1 text-sm">
        <span className="font-semibold">小红书 MCP 服务连接异常</span>
        <span className="ml-2">请检查桌面端是否启动，或刷新页面重试。已自动重试，仍失败请联系支持。</span>
      </p>
      <CloseButton
        onClick={() => setDismissed(true)}
        className="text-warning-on/70 hover:bg-warning/10 hover:text-warning-on"
      />
    </div>
  );
}
