// Topic-source keys into the chip kind and label a notebook block shows.
import { describe, expect, it } from "vitest";
import { sourceKindFromKey, sourceLabelFromKey } from "./topic-source";

describe("topic-source keys", () => {
  it.each([
    ["no key", undefined, "manual", undefined],
    ["an empty key", "", "manual", undefined],
    ["a keyword-analysis idea", "keyword-analysis:12:titleIdeas:3", "keyword-analysis", "下拉词分析 #12:titleIdeas:3"],
    ["a track-report direction", "track-report:7:contentDirection:0", "track-report", "赛道报告 #7:contentDirection:0"],
    ["a chat answer of an unknown session", "chat-session:unknown", "ai-chat", "AI 协作 · 会话 #unknown"],
    ["an older chat key", "ai-chat:s1", "ai-chat", "ai-chat #s1"],
    ["a stored selection topic", "selection-topic:42", "selection-center", "selection-topic #42"],
    ["a topic key", "topic:9", "selection-center", "topic #9"],
    ["an unknown prefix", "import:a:b", "manual", "import #a:b"],
    ["a key without a colon", "手动新建", "manual", "手动新建"],
    ["a prefix that is not a word", "来自 报告:3", "manual", "来自 报告:3"],
    ["a prefix with nothing after the colon", "track-report:", "track-report", "赛道报告 #"],
  ])("%s", (_case, key, kind, label) => {
    expect(sourceKindFromKey(key)).toBe(kind);
    expect(sourceLabelFromKey(key)).toBe(label);
  });
});
