// What other features take from xiaohongshu/: they import it from here, never from its files.
export { useXiaohongshuMcp } from "./use-xiaohongshu-mcp";
