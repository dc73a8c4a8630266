import { useEffect, useState } from "react";

import { isDiagramSyntaxError } from "./diagram-error";
import { loadMermaid } from "./mermaid-loader";
import { sanitizeDiagramSvg } from "./sanitize-diagram";

const REDRAW_AFTER_MS = 150;

type DiagramState = { kind: "loading" } | { kind: "drawn"; svg: string } | { kind: "failed"; message: string };

function diagramId(): string {
  let suffix = "";
  while (suffix.length < 9) suffix += Math.random().toString(36).slice(2);
  return `mermaid-${suffix.slice(0, 9)}`;
}

// mermaid draws into a scratch element in the document body and leaves it there when it fails.
function removeScratch(id: string): void {
  document.getElementById(`d${id}`)?.remove();
}

export function MermaidDiagram({ chart }: { chart: string }) {
  const [state, setState] = useState<DiagramState>({ kind: "loading" });

  useEffect(() => {
    let current = true;
    const settle = (next: DiagramState) => {
      if (current) setState(next);
    };

    const draw = () =>
      loadMermaid().then(
        async (mermaid) => {
          const id = diagramId();
          try {
            await mermaid.parse(chart);
            const { svg } = await mermaid.render(id, chart);
            settle({ kind: "drawn", svg: sanitizeDiagramSvg(svg) });
          } catch (error) {
            removeScratch(id);
            settle({ kind: "failed", message: isDiagramSyntaxError(error) ? "图表语法有误，无法渲染" : "渲染出错" });
          }
        },
        (error: unknown) => {
          console.error("[MermaidDiagram] 图表组件加载失败:", error);
          settle({ kind: "failed", message: "无法加载图表组件" });
        },
      );
    // A diagram that streams in changes with every piece of text; it is drawn once the text
    // rests for a moment, and the last drawing stays up meanwhile.
    const timer = setTimeout(() => void draw(), REDRAW_AFTER_MS);
    return () => {
      current = false;
      clearTimeout(timer);
    };
  }, [chart]);

  if (state.kind === "loading") {
    return <div className="my-2 rounded-md border border-border bg-muted/30 px-3 py-4 text-xs text-muted-foreground">正在渲染逻辑图...</div>;
  }
  if (state.kind === "failed") {
    return (
      <div role="alert" className="my-2 rounded-md border border-danger/30 bg-danger-soft px-3 py-2 text-xs text-danger-on">
        {state.message}
      </div>
    );
  }
  return (
    <div
      data-testid="mermaid-diagram"
      className="my-2 overflow-x-auto rounded-md border border-border bg-card p-3 [&_svg]:max-w-none"
      // Drawn by mermaid at its strict level and cleaned again by sanitizeDiagramSvg.
      dangerouslySetInnerHTML={{ __html: state.svg }}
    />
  );
}
