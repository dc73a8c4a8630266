// Whether a tool's input or output carries pictures, so that the tool block hands it to the result
// renderer instead of printing it.
type Fields = Record<string, unknown>;

const isObject = (value: unknown): value is Fields => typeof value === "object" && value !== null;

const has = (value: unknown, key: string): boolean => isObject(value) && value[key] !== undefined && value[key] !== null;

const IMAGE_TOOL_WORDS = ["generate", "draw", "image", "gemini", "drevla"];

/**
 * MCP tools answer {type: "text", text: "<JSON>"}; the JSON is often a list of such parts in turn.
 * Reads through both layers; anything that does not parse stays as it came.
 */
export function unwrapToolValue(value: unknown): unknown {
  if (!isObject(value) || Array.isArray(value) || value.type !== "text") return value;
  const text = typeof value.value === "string" ? value.value : value.text;
  if (typeof text !== "string") return value;
  try {
    const parsed: unknown = JSON.parse(text);
    if (Array.isArray(parsed) && isObject(parsed[0]) && typeof parsed[0].text === "string") {
      return JSON.parse(parsed[0].text) as unknown;
    }
    return parsed;
  } catch {
    return value;
  }
}

export function isImageLike(toolName: string, value: unknown): boolean {
  const unwrapped = unwrapToolValue(value);
  const carriesPictures = Array.isArray(unwrapped)
    ? has(unwrapped[0], "url")
    : ["url", "images", "outputImages", "thoughtImages"].some((key) => has(unwrapped, key));
  if (!carriesPictures) return false;
  const name = toolName.toLowerCase();
  return (
    IMAGE_TOOL_WORDS.some((word) => name.includes(word)) ||
    ["outputImages", "thoughtImages", "images"].some((key) => has(unwrapped, key))
  );
}
