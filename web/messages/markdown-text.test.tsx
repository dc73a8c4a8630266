import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { openUrl } from "../lib/shell";
import { MarkdownText } from "./markdown-text";
import { loadMermaid } from "./mermaid-loader";
import { openImageGallery } from "./open-image-gallery";

vi.mock("./mermaid-loader", () => ({ loadMermaid: vi.fn() }));
vi.mock("./open-image-gallery", () => ({ openImageGallery: vi.fn() }));
vi.mock("../lib/shell", async (original) => ({
  ...(await original<typeof import("../lib/shell")>()),
  openUrl: vi.fn(() => Promise.resolve()),
}));

const fence = "```";

beforeEach(() => {
  vi.spyOn(console, "error").mockImplementation(() => {});
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  vi.mocked(loadMermaid).mockReset();
  vi.mocked(openUrl).mockClear();
  vi.mocked(openImageGallery).mockClear();
});

describe("code", () => {
  it.each([
    ["a fence on one line", `Run ${fence}ls -a${fence} now`],
    ["a fence on one line with blanks inside", `Run ${fence}  ls -a ${fence} now`],
    ["a fenced block of one line", `${fence}sh\nls -a\n${fence}`],
    ["plain inline code", "Run `ls -a` now"],
  ])("%s renders as inline code", (_name, text) => {
    const { container } = render(<MarkdownText text={text} />);
    const code = container.querySelector("code");
    expect(code?.textContent).toBe("ls -a");
    expect(container.querySelector("pre")).toBeNull();
    expect(screen.queryByRole("button", { name: /Copy/ })).toBeNull();
  });

  it("a one-line fence does not swallow the text after it", () => {
    render(<MarkdownText text={`${fence}ls${fence}\n\n**after**`} />);
    expect(screen.getByText("after").tagName).toBe("STRONG");
  });

  it("a block of several lines has a Copy button that reports Copied for 1.5 s", async () => {
    vi.useFakeTimers();
    const writeText = vi.fn(() => Promise.resolve());
    vi.stubGlobal("navigator", { ...navigator, clipboard: { writeText } });
    render(<MarkdownText text={`${fence}js\nconst a = 1;\nconst b = 2;\n${fence}`} />);

    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Copy" })));
    expect(writeText).toHaveBeenCalledWith("const a = 1;\nconst b = 2;");
    expect(screen.getByRole("button", { name: "Copied" })).toBeTruthy();

    act(() => vi.advanceTimersByTime(1499));
    expect(screen.getByRole("button", { name: "Copied" })).toBeTruthy();
    act(() => vi.advanceTimersByTime(1));
    expect(screen.getByRole("button", { name: "Copy" })).toBeTruthy();
  });

  it("without a clipboard the code is copied through a hidden text field", async () => {
    vi.stubGlobal("navigator", { ...navigator, clipboard: undefined });
    let copied = "";
    document.execCommand = vi.fn(() => {
      copied = (document.activeElement as HTMLTextAreaElement | null)?.value ?? "";
      return true;
    });
    render(<MarkdownText text={`${fence}\nline 1\nline 2\n${fence}`} />);
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Copy" })));
    expect(document.execCommand).toHaveBeenCalledWith("copy");
    expect(copied).toBe("line 1\nline 2");
    expect(document.querySelector("textarea")).toBeNull();
    expect(screen.getByRole("button", { name: "Copied" })).toBeTruthy();
  });

  it("unmounting while Copied shows leaves no timer behind", async () => {
    vi.useFakeTimers();
    vi.stubGlobal("navigator", { ...navigator, clipboard: { writeText: () => Promise.resolve() } });
    const { unmount } = render(<MarkdownText text={`${fence}\na\nb\n${fence}`} />);
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Copy" })));
    unmount();
    expect(vi.getTimerCount()).toBe(0);
  });
});

describe("diagrams", () => {
  const chart = `${fence}mermaid\ngraph TD\nA-->B\n${fence}`;
  const fakeMermaid = (overrides: { parse?: () => Promise<unknown>; render?: () => Promise<{ svg: string }> }) =>
    ({
      parse: overrides.parse ?? (() => Promise.resolve(true)),
      render: overrides.render ?? (() => Promise.resolve({ svg: "<svg data-testid='drawn'></svg>" })),
    }) as unknown as Awaited<ReturnType<typeof loadMermaid>>;
  const parseError = Object.assign(new Error("Parse error on line 2: A--"), { hash: { line: 2 } });

  it("shows a loading text until the library has come", () => {
    vi.mocked(loadMermaid).mockReturnValue(new Promise(() => {}));
    render(<MarkdownText text={chart} />);
    expect(screen.getByText("正在渲染逻辑图...")).toBeTruthy();
  });

  it.each([
    ["the library fails to load", () => Promise.reject(new Error("chunk failed")), "无法加载图表组件"],
    ["the diagram has a syntax error", () => Promise.resolve(fakeMermaid({ parse: () => Promise.reject(parseError) })), "图表语法有误，无法渲染"],
    [
      "an unknown diagram kind",
      () => Promise.resolve(fakeMermaid({ parse: () => Promise.reject(Object.assign(new Error("x"), { name: "UnknownDiagramError" })) })),
      "图表语法有误，无法渲染",
    ],
    ["drawing throws", () => Promise.resolve(fakeMermaid({ render: () => Promise.reject(new TypeError("bbox")) })), "渲染出错"],
  ])("when %s it says so", async (_name, load, message) => {
    vi.mocked(loadMermaid).mockImplementation(load);
    render(<MarkdownText text={chart} />);
    expect((await screen.findByRole("alert")).textContent).toBe(message);
  });

  it("a drawn diagram's SVG is placed in a scrolling box, drawn under a fresh mermaid id", async () => {
    const draw = vi.fn(() => Promise.resolve({ svg: "<svg data-testid='drawn'></svg>" }));
    vi.mocked(loadMermaid).mockResolvedValue(fakeMermaid({ render: draw }));
    render(<MarkdownText text={chart} />);
    const svg = await screen.findByTestId("drawn");
    expect(svg.parentElement?.className).toContain("overflow-x-auto");
    expect(draw).toHaveBeenCalledWith(expect.stringMatching(/^mermaid-[0-9a-z]{9}$/), "graph TD\nA-->B");
  });
  it("a drawn diagram is cleaned once more: what mermaid might let through never reaches the page", async () => {
    const svg = `<svg data-testid='drawn'><script>window.ran = 1</script><rect onclick='window.ran = 1'></rect><a href='javascript:window.ran = 1'><text>x</text></a></svg>`;
    vi.mocked(loadMermaid).mockResolvedValue(fakeMermaid({ render: () => Promise.resolve({ svg }) }));
    render(<MarkdownText text={chart} />);
    const drawn = await screen.findByTestId("drawn");
    expect(drawn.querySelector("rect")).not.toBeNull();
    expect(drawn.querySelector("script, [onclick], a")).toBeNull();
  });
  it("a diagram streaming in is drawn once its text rests, and the last drawing stays up meanwhile", async () => {
    const draw = vi.fn((_id: string, text: string) => Promise.resolve({ svg: `<svg data-testid='drawn'><text>${text.length}</text></svg>` }));
    vi.mocked(loadMermaid).mockResolvedValue(fakeMermaid({ render: draw as never }));
    const block = (body: string) => `${fence}mermaid\n${body}\n${fence}`;
    const { rerender } = render(<MarkdownText text={block("graph TD")} />);
    await screen.findByTestId("drawn");
    rerender(<MarkdownText text={block("graph TD\nA")} />);
    rerender(<MarkdownText text={block("graph TD\nA-->")} />);
    rerender(<MarkdownText text={block("graph TD\nA-->B")} />);
    expect(screen.getByTestId("drawn").textContent).toBe("8");
    await waitFor(() => expect(screen.getByTestId("drawn").textContent).toBe("14"));
    expect(draw.mock.calls.map(([, text]) => text)).toEqual(["graph TD", "graph TD\nA-->B"]);
  });
});

describe("untrusted text", () => {
  it.each([
    ["raw HTML", "<img src=x onerror=alert(1)> <b>bold</b>"],
    ["an HTML block", "<div onclick=alert(1)>\n<img src=x onerror=alert(1)>\n</div>"],
  ])("%s makes no elements", (_name, text) => {
    const { container } = render(<MarkdownText text={text} />);
    expect(container.querySelector("img, b, div[onclick], [onerror]")).toBeNull();
  });

  it.each([
    ["javascript:", "[x](javascript:alert(1))"],
    ["JavaScript: with case and blanks", "[x]( JavaScript:alert(1) )"],
    ["vbscript:", "[x](vbscript:msgbox)"],
    ["data:", "[x](data:text/html,<script>alert(1)</script>)"],
  ])("a %s link gets no such address and opens nothing", (_name, text) => {
    const { container } = render(<MarkdownText text={text} />);
    const link = container.querySelector("a");
    expect(link?.getAttribute("href") ?? "").not.toMatch(/script|data:/i);
    fireEvent.click(link!);
    expect(openUrl).not.toHaveBeenCalled();
  });

  it("a javascript: image address is dropped", () => {
    const { container } = render(<MarkdownText text="![x](javascript:alert(1))" />);
    expect(container.querySelector("img[src^='javascript']")).toBeNull();
  });
});

describe("links, quotes and images", () => {
  it("a link opens through the shell's opener and keeps its browser attributes", () => {
    render(<MarkdownText text="see [the site](https://example.com/a)" />);
    const link = screen.getByRole("link", { name: "the site" });
    expect(link.getAttribute("target")).toBe("_blank");
    expect(link.getAttribute("rel")).toBe("noopener noreferrer");
    expect(fireEvent.click(link)).toBe(false);
    expect(openUrl).toHaveBeenCalledWith("https://example.com/a");
  });

  it("a block quote is tinted", () => {
    const { container } = render(<MarkdownText text="> quoted" />);
    expect(container.querySelector("blockquote")?.className).toContain("bg-");
  });

  it("an image offers to edit it in the gallery", () => {
    render(<MarkdownText text="![cat](https://example.com/cat.png)" />);
    expect(screen.getByRole("img", { name: "cat" }).getAttribute("src")).toBe("https://example.com/cat.png");
    fireEvent.click(screen.getByRole("button", { name: "编辑图片" }));
    expect(openImageGallery).toHaveBeenCalledOnce();
  });

  it("downloading an image saves the fetched picture as image-<ms>.png", async () => {
    vi.spyOn(Date, "now").mockReturnValue(1700000000123);
    const fetched = vi.fn(() => Promise.resolve(new Response("png", { headers: { "content-type": "image/png" } })));
    vi.stubGlobal("fetch", fetched);
    URL.createObjectURL = vi.fn(() => "blob:saved");
    URL.revokeObjectURL = vi.fn();
    const clicks: HTMLAnchorElement[] = [];
    vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (this: HTMLAnchorElement) {
      clicks.push(this);
    });
    render(<MarkdownText text="![cat](https://example.com/cat.png)" />);
    fireEvent.click(screen.getByRole("button", { name: "下载图片" }));
    await waitFor(() => expect(clicks).toHaveLength(1));
    expect(fetched).toHaveBeenCalledWith("https://example.com/cat.png", undefined);
    expect(clicks[0]!.download).toBe("image-1700000000123.png");
    expect(clicks[0]!.href).toBe("blob:saved");
  });

  it("a failed image download is logged", async () => {
    vi.stubGlobal("fetch", vi.fn(() => Promise.resolve(new Response("", { status: 404 }))));
    render(<MarkdownText text="![cat](https://example.com/cat.png)" />);
    fireEvent.click(screen.getByRole("button", { name: "下载图片" }));
    await waitFor(() => expect(console.error).toHaveBeenCalledWith("[MarkdownText] 下载图片失败:", expect.any(Error)));
  });
});
