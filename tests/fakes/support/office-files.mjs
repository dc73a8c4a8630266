// The smallest office documents the preview reads, made on the fly for tests: a word-processing
// package with one paragraph per text. JSZip comes from the page's own packages.
import { createRequire } from "node:module";
import { join } from "node:path";
import { fileURLToPath } from "node:url";

// Looked up on first use: inside Vitest's jsdom this module's address is not a file, and the
// page's tests hand in the JSZip they import themselves.
const webJSZip = () => createRequire(join(fileURLToPath(new URL("../../../web/", import.meta.url)), "package.json"))("jszip");

const WORD_MAIN = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

const escapeXml = (text) => text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");

// `type` is JSZip's output type: "nodebuffer" for a file on disk, "base64" for a message.
export function tinyDocx(paragraphs, type = "nodebuffer", JSZip = webJSZip()) {
  const zip = new JSZip();
  zip.file(
    "[Content_Types].xml",
    '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">' +
      '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>' +
      '<Default Extension="xml" ContentType="application/xml"/>' +
      '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>',
  );
  zip.file(
    "_rels/.rels",
    '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' +
      '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>',
  );
  const body = paragraphs.map((text) => `<w:p><w:r><w:t>${escapeXml(text)}</w:t></w:r></w:p>`).join("");
  zip.file("word/document.xml", `<?xml version="1.0" encoding="UTF-8"?><w:document xmlns:w="${WORD_MAIN}"><w:body>${body}</w:body></w:document>`);
  return zip.generateAsync({ type });
}
