// Telling a diagram the agent wrote wrongly from a failure of the diagram library itself. The
// parsers of mermaid throw errors carrying a `hash` with the offending token; an unknown diagram
// kind throws an error of its own name.
export function isDiagramSyntaxError(error: unknown): boolean {
  if (typeof error !== "object" || error === null) return false;
  const { name, message, hash } = error as { name?: unknown; message?: unknown; hash?: unknown };
  if (hash !== undefined || name === "UnknownDiagramError") return true;
  return typeof message === "string" && /parse error|syntax error|lexical error|no diagram type detected/i.test(message);
}
