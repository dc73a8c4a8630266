import { memo, type ComponentProps, type MouseEvent, type ReactNode } from "react";
import Markdown, { type Components } from "react-markdown";
import remarkGfm from "remark-gfm";

import { openUrl } from "../lib/shell";
import { CodeBlock } from "./code-block";
import { MarkdownImage } from "./markdown-image";
import { MermaidDiagram } from "./mermaid-diagram";
import { inlineOneLineFences } from "./one-line-fences";

// Agent text is untrusted: react-markdown's own address filter stays in place (javascript: and
// other script addresses become empty) and raw HTML is never turned into elements.

function textOf(children: ReactNode): string {
  if (typeof children === "string") return children;
  if (Array.isArray(children)) return children.map(textOf).join("");
  return children == null || typeof children === "boolean" ? "" : String(children);
}

function Code({ className, children }: ComponentProps<"code">) {
  const language = /language-([\w-]+)/.exec(className ?? "")?.[1];
  const code = textOf(children).replace(/\n$/, "");
  if (language === "mermaid") return <MermaidDiagram chart={code} />;
  if (!code.includes("\n")) {
    return <code className="rounded bg-muted px-1 py-0.5 font-mono text-[0.85em]">{code}</code>;
  }
  return <CodeBlock code={code} language={language} />;
}

// The code element decides how it is drawn, block or inline, so the surrounding pre adds nothing.
function Pre({ children }: ComponentProps<"pre">) {
  return <>{children}</>;
}

function Link({ href, children }: ComponentProps<"a">) {
  if (href?.startsWith("#")) return <a href={href}>{children}</a>;
  // The desktop web view opens no second window, so the shell's opener takes the address; the
  // target and rel still hold where the page runs in a plain browser.
  const open = (event: MouseEvent<HTMLAnchorElement>) => {
    event.preventDefault();
    if (!href) return;
    openUrl(href).catch((error: unknown) => console.error("[MarkdownText] 打开链接失败:", error));
  };
  return (
    <a href={href} target="_blank" rel="noopener noreferrer" onClick={open} className="text-primary underline underline-offset-2">
      {children}
    </a>
  );
}

function Quote({ children }: ComponentProps<"blockquote">) {
  return <blockquote className="my-2 rounded-r-md border-l-4 border-primary/40 bg-primary/5 px-3 py-1.5 text-muted-foreground">{children}</blockquote>;
}

function Image({ src, alt }: ComponentProps<"img">) {
  return <MarkdownImage src={typeof src === "string" ? src : undefined} alt={alt} />;
}

const components: Components = { code: Code, pre: Pre, a: Link, blockquote: Quote, img: Image };
const remarkPlugins = [remarkGfm];

// A streamed answer is split into Markdown and thinking sections and redrawn at every delta; only
// the section the delta went into has a new text, so the others keep their parse.
export const MarkdownText = memo(function MarkdownText({ text }: { text: string }) {
  return (
    <div className="markdown-text text-sm leading-relaxed break-words [&_h1]:my-2 [&_h1]:text-lg [&_h1]:font-semibold [&_h2]:my-2 [&_h2]:text-base [&_h2]:font-semibold [&_h3]:my-1.5 [&_h3]:font-semibold [&_hr]:my-3 [&_ol]:list-decimal [&_ol]:pl-5 [&_p]:my-1.5 [&_table]:my-2 [&_td]:border [&_td]:border-border [&_td]:px-2 [&_th]:border [&_th]:border-border [&_th]:px-2 [&_ul]:list-disc [&_ul]:pl-5">
      <Markdown remarkPlugins={remarkPlugins} components={components}>
        {inlineOneLineFences(text)}
      </Markdown>
    </div>
  );
});
