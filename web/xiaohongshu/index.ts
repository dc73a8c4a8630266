export { useXiaohongshuMcp } from "./use-xiaohongshu-mcp";
