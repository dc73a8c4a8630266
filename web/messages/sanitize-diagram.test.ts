import { describe, expect, it } from "vitest";

import { sanitizeDiagramSvg } from "./sanitize-diagram";

// The shape of mermaid's flowchart output: a style sheet scoped to the diagram's id, shapes, and
// HTML labels inside foreignObject.
const label = (text: string) =>
  `<foreignObject width="40" height="24"><div xmlns="http://www.w3.org/1999/xhtml" style="display: inline-block;"><span class="nodeLabel">${text}</span></div></foreignObject>`;
const diagram = (inner: string) =>
  `<svg id="mermaid-abc123def" xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 50"><style>#mermaid-abc123def .node rect{fill:#eff6ff;}</style><g class="node" id="flowchart-A-0"><rect width="40" height="24"></rect><g class="label">${inner}</g></g></svg>`;

const parse = (svg: string) => {
  const holder = document.createElement("div");
  holder.innerHTML = svg;
  return holder;
};

describe("a diagram's SVG", () => {
  it("keeps what mermaid draws: the scoped style, the shapes and the HTML labels", () => {
    const cleaned = parse(sanitizeDiagramSvg(diagram(label("开始"))));
    expect(cleaned.querySelector("svg")?.id).toBe("mermaid-abc123def");
    expect(cleaned.querySelector("style")?.textContent).toContain("#mermaid-abc123def .node rect");
    expect(cleaned.querySelector("g.node rect")).not.toBeNull();
    expect(cleaned.querySelector("foreignObject span.nodeLabel")?.textContent).toBe("开始");
  });

  it.each([
    ["a script element", `<script>window.ran = 1</script>`, "script"],
    ["an event attribute on a shape", `<rect onclick="window.ran = 1"></rect>`, "[onclick]"],
    ["an onload on an SVG image", `<image href="x" onload="window.ran = 1"></image>`, "[onload]"],
    ["a script link", `<a href="javascript:window.ran = 1"><text>x</text></a>`, "a"],
    ["an HTML picture with onerror in a label", label(`<img src="x" onerror="window.ran = 1">`), "[onerror]"],
    ["a frame in a label", label(`<iframe src="https://example.com"></iframe>`), "iframe"],
    ["an animation that sets a script link", `<animate attributeName="href" to="javascript:alert(1)"></animate>`, "animate"],
  ])("drops %s", (_case, inner, selector) => {
    const cleaned = parse(sanitizeDiagramSvg(diagram(inner)));
    expect(cleaned.querySelector(selector)).toBeNull();
    expect(cleaned.querySelector("svg")).not.toBeNull();
  });
});
