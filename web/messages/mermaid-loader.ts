// The diagram library is large and most conversations draw no diagram, so it is loaded the first
// time a diagram is shown, into chunks of its own. Every diagram waits on the one load; a load
// that failed is forgotten so that the next diagram tries again.
import type { Mermaid, MermaidConfig } from "mermaid";

export const mermaidConfig: MermaidConfig = {
  startOnLoad: false,
  theme: "base",
  themeVariables: {
    primaryColor: "#eff6ff",
    primaryTextColor: "#1e293b",
    primaryBorderColor: "#bfdbfe",
    lineColor: "#64748b",
    secondaryColor: "#f8fafc",
    tertiaryColor: "#fff",
  },
  // Diagrams come from agent text: no scripts, no HTML labels, no click handlers.
  securityLevel: "strict",
};

export function createMermaidLoader(importMermaid: () => Promise<{ default: Mermaid }>): () => Promise<Mermaid> {
  let loading: Promise<Mermaid> | null = null;
  return () => {
    loading ??= importMermaid().then(
      ({ default: mermaid }) => {
        mermaid.initialize(mermaidConfig);
        return mermaid;
      },
      (error: unknown) => {
        loading = null;
        throw error;
      },
    );
    return loading;
  };
}

export const loadMermaid = createMermaidLoader(() => import("mermaid"));
