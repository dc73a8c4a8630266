// The tools answer as the role editor and its tool selector use it, loaded once per mount. A
// failed load leaves both lists empty, which keeps the editor from saving.
import { useEffect, useState } from "react";

import { describeError } from "../lib/cloud/request";
import { getAvailableTools } from "./catalogue";
import { offeredTools } from "./role-tool-rules";
import type { BuiltinTool, McpTool } from "../domain/agent-role";

export interface LoadedTools {
  builtinTools: BuiltinTool[];
  sidecarTools: McpTool[];
  loading: boolean;
}

const NONE: BuiltinTool[] & McpTool[] = [];

export function useAvailableTools(): LoadedTools {
  const [tools, setTools] = useState<LoadedTools>({ builtinTools: NONE, sidecarTools: NONE, loading: true });

  useEffect(() => {
    let live = true;
    getAvailableTools()
      .then((answer) => live && setTools({ ...offeredTools(answer), loading: false }))
      .catch((error: unknown) => {
        console.error("加载工具列表失败:", describeError(error));
        if (live) setTools({ builtinTools: NONE, sidecarTools: NONE, loading: false });
      });
    return () => {
      live = false;
    };
  }, []);

  return tools;
}
