// mermaid's strict level cleans the labels it is given, but its SVG is still markup built from agent
// text: it is cleaned once more, as previews are, before it enters the page. Flowchart labels are
// HTML inside `foreignObject`, which the SVG profile alone would drop.
import DOMPurify from "dompurify";

export function sanitizeDiagramSvg(svg: string): string {
  return DOMPurify.sanitize(svg, {
    USE_PROFILES: { svg: true, svgFilters: true, html: true },
    ADD_TAGS: ["foreignObject"],
    HTML_INTEGRATION_POINTS: { foreignobject: true },
    FORBID_TAGS: ["a", "form", "input", "button", "textarea", "select", "iframe", "object", "embed", "script"],
    ALLOW_UNKNOWN_PROTOCOLS: false,
  });
}
