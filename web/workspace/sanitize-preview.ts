// Documents are the user's files, but their HTML is not to be trusted: a crafted docx or sheet
// must not run script beside the native commands, restyle the page or take it elsewhere. What is
// kept is plain markup (with the workbook's `sheet-name` and `sheet-truncated` blocks) and
// embedded pictures.
import DOMPurify from "dompurify";

const FORBIDDEN_TAGS = ["style", "link", "meta", "base", "title", "form", "input", "button", "textarea", "select", "iframe", "object", "embed"];
const FORBIDDEN_ATTRIBUTES = ["style", "srcset", "action", "formaction"];

export function sanitizePreviewHtml(html: string): string {
  return DOMPurify.sanitize(html, {
    FORBID_TAGS: FORBIDDEN_TAGS,
    FORBID_ATTR: FORBIDDEN_ATTRIBUTES,
    ALLOW_UNKNOWN_PROTOCOLS: false,
  });
}
