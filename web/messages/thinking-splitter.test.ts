import { describe, expect, it } from "vitest";

import { splitThinking, type TextSegment } from "./thinking-splitter";

const md = (text: string): TextSegment => ({ kind: "markdown", text });
const thought = (text: string, streaming = false): TextSegment => ({ kind: "thinking", text, streaming });

describe("splitThinking", () => {
  it.each<[string, string, TextSegment[]]>([
    ["text without any tag stays one Markdown text", "plain **answer** 1 > 0", [md("plain **answer** 1 > 0")]],
    ["a '<' that opens no section leaves the text whole", "a < b and <div>", [md("a < b and <div>")]],
    ["an unclosed section streams to the end", "Answer <thinking>plan", [md("Answer "), thought("plan", true)]],
    [
      "several sections, each with the text between",
      "<think>one</think>First<reasoning>two</reasoning>Second",
      [thought("one"), md("First"), thought("two"), md("Second")],
    ],
    ["tags are matched ignoring case", "<THINKING>plan</Thinking>done", [thought("plan"), md("done")]],
    ["a section closes only on its own tag", "<think>a</thinking>b</think>c", [thought("a</thinking>b"), md("c")]],
    ["blank pieces between sections are dropped", "  <think>x</think>\n\n<think>y</think>  ", [thought("x"), thought("y")]],
    ["an empty finished section shows nothing", "<think> </think>Hi", [md("Hi")]],
    ["a closing tag still arriving is not reasoning", "<think>plan</thi", [thought("plan", true)]],
    ["a freshly opened section streams empty", "Answer <think>", [md("Answer "), thought("", true)]],
    ["blank text gives nothing", "  \n", []],
  ])("%s", (_name, text, expected) => {
    expect(splitThinking(text)).toEqual(expected);
  });
});
