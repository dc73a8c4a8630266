// Hidden markers in the text of a user message. Besides what the user typed, a message carries
// context for the agent as HTML comments `<!--KEY:payload-->`, so that a Markdown view shows
// nothing of them. A payload never holds "-->": readers stop at the first one.
//
// This module writes and reads the image list (IMGLIST), the attached files (FILES) and action
// requests (ACTION), and cleans the shown text of a user entry of every marker.

const TERMINATOR = "-->";

// Free text placed inside a marker must not end it early: "-->" becomes "-- >". Writers of
// markers with a free-text payload (handed-over conversations, note context) pass it through here.
export function breakMarkerTerminator(text: string): string {
  return text.replaceAll(TERMINATOR, "-- >");
}

// Free text written beside markers, such as a note title quoted in a request, keeps its look but
// can neither open nor end a marker: a word joiner (U+2060, invisible) goes into each "<!--"
// and "-->".
const WORD_JOINER = "\u2060";

export function disarmMarkerSyntax(text: string): string {
  return text.replaceAll("<!--", `<!${WORD_JOINER}--`).replaceAll(TERMINATOR, `--${WORD_JOINER}>`);
}

// ---------------------------------------------------------------------------------------------
// IMGLIST: the instruction below, directly followed by a JSON array of image items.

// The agent's reading instruction, fixed to the character: the "\n" in it is a backslash and an
// "n" that the agent copies into its Task call, not a line break.
export const IMAGE_LIST_INSTRUCTION =
  "当你需要理解图片内容时，必须用子代理读图，一张图片也是；但不要因为看到 IMGLIST 就跳过系统提示要求的记忆、运营画像或当前笔记读取。" +
  "URL 用于工具调用（生成/发布），PATH 是本地路径用于内容理解。" +
  '读图固定调 Task({ subagent_type: "general-purpose", description: "读取图片内容", prompt: "请读取并描述这张图：<path>\\n详细描述内容、颜色、布局、风格。" })，' +
  "每 3 张一组，**禁止主 agent 直接调 Read**。" +
  "metadata.kind 区分图来源: draft=当前笔记配图(分析这篇), benchmark-note=对标笔记封面(分析对标方风格), generated=AI 生图产物(评估效果). 列表：";

const IMGLIST_OPEN = "<!--IMGLIST:";
const LIST_LEAD = "列表：";

export interface ImageListItem {
  // 1-based position in the batch, as the caller gave it.
  index: number;
  // Remote address, for tools that generate or publish.
  url: string;
  // Local copy in the work directory, for reading the picture.
  path: string;
  // "upload", "media-picker", "generated", "note-reference" or another caller-given kind.
  source: string;
  // The caller's metadata; only `sources`, `kind` and `noteId` reach the agent.
  metadata?: unknown;
}

interface ImageListMetadata {
  sources?: { prompt?: string }[];
  kind?: string;
  noteId?: string;
}

function reduceMetadata(metadata: unknown): ImageListMetadata {
  if (typeof metadata !== "object" || metadata === null) return {};
  const given = metadata as Record<string, unknown>;
  const reduced: ImageListMetadata = {};
  if (Array.isArray(given.sources)) {
    reduced.sources = given.sources.map((source: unknown) => {
      const prompt = (source as { prompt?: unknown } | null)?.prompt;
      return typeof prompt === "string" ? { prompt } : {};
    });
  }
  if (typeof given.kind === "string") reduced.kind = given.kind;
  if (typeof given.noteId === "string") reduced.noteId = given.noteId;
  return reduced;
}

// "<" and ">" are written as JSON escapes, so a prompt or path holding "-->" cannot end the
// marker early and lose the pictures; JSON.parse reads the same values back.
function markerSafeJson(value: unknown): string {
  return JSON.stringify(value).replace(/[<>]/g, (c) => (c === "<" ? "\\u003c" : "\\u003e"));
}

// One text: the IMGLIST marker, then two line breaks and the user's text when there is any.
export function buildImageMessage(images: readonly ImageListItem[], text: string): string[] {
  const items = images.map((image) => ({
    index: image.index,
    url: image.url,
    path: image.path,
    source: image.source,
    metadata: reduceMetadata(image.metadata),
  }));
  const marker = IMGLIST_OPEN + IMAGE_LIST_INSTRUCTION + markerSafeJson(items) + TERMINATOR;
  return [text === "" ? marker : `${marker}\n\n${text}`];
}

interface ImageListSpan {
  start: number;
  // Just past the marker's terminator.
  end: number;
  // The parsed array, or null when the payload is not an image list.
  items: unknown[] | null;
}

function parseArray(json: string): unknown[] | null {
  try {
    const value: unknown = JSON.parse(json);
    return Array.isArray(value) ? value : null;
  } catch {
    return null;
  }
}

// The first IMGLIST marker at or after `from`. Markers written before "<" and ">" were escaped
// may hold "-->" inside a prompt or path; the first terminator after which the payload is a
// whole JSON array ends such a marker (a JSON text cut inside a string never parses). A marker
// that never parses ends at its first terminator. Only the first few terminators are tried, so
// that a long text full of "-->" after a broken marker costs no more than a few parses.
const MAX_TERMINATOR_TRIES = 32;

function findImageList(text: string, from: number): ImageListSpan | null {
  const start = text.indexOf(IMGLIST_OPEN, from);
  if (start < 0) return null;
  const payloadStart = start + IMGLIST_OPEN.length;
  const first = text.indexOf(TERMINATOR, payloadStart);
  if (first < 0) return null;
  const lead = text.indexOf(LIST_LEAD, payloadStart);
  if (lead >= 0 && lead < first) {
    const jsonStart = lead + LIST_LEAD.length;
    for (let end = first, tries = 0; end >= 0 && tries < MAX_TERMINATOR_TRIES; end = text.indexOf(TERMINATOR, end + 1), tries++) {
      const json = text.slice(jsonStart, end);
      if (!json.trimEnd().endsWith("]")) continue;
      const items = parseArray(json);
      if (items) return { start, end: end + TERMINATOR.length, items };
    }
  }
  return { start, end: first + TERMINATOR.length, items: null };
}

// The `url` of every item of the first IMGLIST marker; no URLs when it is missing or broken.
export function readImageListUrls(text: string): string[] {
  const items = findImageList(text, 0)?.items ?? [];
  return items.flatMap((item) => {
    const url = (item as { url?: unknown } | null)?.url;
    return typeof url === "string" && url !== "" ? [url] : [];
  });
}

function removeImageLists(text: string): string {
  let result = "";
  let from = 0;
  for (let span = findImageList(text, 0); span; span = findImageList(text, from)) {
    result += text.slice(from, span.start);
    from = span.end;
  }
  return result + text.slice(from);
}

// ---------------------------------------------------------------------------------------------
// FILES: paths (relative to the session's work folder, or absolute workspace paths) joined by "|".

export interface MarkedFile {
  path: string;
  name: string;
}

// The first FILES marker whose payload holds no ">"; such a payload cannot be told apart from a
// marker that lost its terminator.
const FILES_MARKER = /<!--FILES:([^>]*)-->/;

export function parseFilesMarker(text: string): MarkedFile[] {
  const payload = FILES_MARKER.exec(text)?.[1];
  if (payload === undefined) return [];
  return payload
    .split("|")
    .filter((path) => path !== "")
    .map((path) => ({ path, name: path.split(/[/\\]/).pop() || path }));
}

// ---------------------------------------------------------------------------------------------
// ACTION: an action name, then fields "|key=value"; the user entry shows a card for it.

export type ActionParams = Record<string, string>;

export interface ActionCard {
  title: string;
  subtitle(params: ActionParams): string;
}

// A count the card may show: a plain decimal number above 0.
function positiveCount(value: string | undefined): value is string {
  return value !== undefined && /^\d+(?:\.\d+)?$/.test(value) && Number(value) > 0;
}

export const actionCards: Readonly<Record<string, ActionCard>> = {
  "analyze-benchmark": {
    title: "让 AI 分析对标共性",
    subtitle: ({ bloggers, notes }) => {
      const parts = [
        positiveCount(bloggers) ? `${bloggers} 位对标博主` : null,
        positiveCount(notes) ? `${notes} 篇对标笔记` : null,
      ].filter((part) => part !== null);
      return parts.length > 0 ? parts.join(" · ") : "对标共性分析";
    },
  },
  "analyze-single-note": {
    title: "让 AI 拆解这一篇",
    subtitle: ({ title }) => title || "对标笔记拆解",
  },
  "analyze-batch-from-library": {
    title: "让 AI 分析对标共性",
    subtitle: ({ notes }) => (positiveCount(notes) ? `从爆款库批量沉淀 · ${notes} 篇` : "从爆款库批量沉淀"),
  },
};

// A value is written as it is when it holds nothing the marker's grammar gives a meaning to. One
// that holds "|", "<", ">" or a line break, or starts with white space, is percent-encoded and
// its key gets a "*" ("title*=A%7CB"), as header parameters mark an encoded value: "%" and those
// characters become "%XX", so the value keeps to its field, cannot open or end a marker, and
// reads back exactly. Keys never end in "*" otherwise, so markers written before keep reading as
// they were, a "%" in their values included.
const ENCODED_KEY_SUFFIX = "*";
const NEEDS_ENCODING = /[|<>\r\n]|^\s/;
const ENCODED_CHARACTERS = /[%|<>\r\n]|^\s/g;

function actionField(key: string, value: string | number): string {
  const text = String(value);
  if (!NEEDS_ENCODING.test(text)) return `|${key}=${text}`;
  return `|${key}${ENCODED_KEY_SUFFIX}=${text.replace(ENCODED_CHARACTERS, (c) => encodeURIComponent(c))}`;
}

function readActionField(key: string, value: string): [string, string] {
  if (!key.endsWith(ENCODED_KEY_SUFFIX) || key.length === 1) return [key, value];
  try {
    return [key.slice(0, -1), decodeURIComponent(value)];
  } catch {
    return [key, value];
  }
}

// The action name and the field keys are written as given: callers pass constant names (a
// letter, then letters, digits or "-"; keys of letters and digits). Only the values are made
// safe. A line break and the user's text follow the marker.
export function buildActionMarker(name: string, fields: Readonly<Record<string, string | number>>, text: string): string {
  const written = Object.entries(fields)
    .map(([key, value]) => actionField(key, value))
    .join("");
  return `<!--ACTION:${name}${written}${TERMINATOR}\n${text}`;
}

const ACTION_MARKER = /<!--ACTION:([a-z][a-z0-9-]*)((?:\|[^|>\s][^|>]*)*)-->/i;

// The card and fields of the first ACTION marker; none when there is no marker or its name has
// no card. A field without "=" or with "=" first is skipped.
export function parseActionMarker(text: string): { card: ActionCard; params: ActionParams } | null {
  const match = ACTION_MARKER.exec(text);
  if (!match) return null;
  const [, name = "", fields = ""] = match;
  const card = Object.hasOwn(actionCards, name) ? actionCards[name] : undefined;
  if (!card) return null;
  const params: ActionParams = Object.fromEntries(
    fields.split("|").flatMap((field) => {
      const at = field.indexOf("=");
      return at > 0 ? [readActionField(field.slice(0, at), field.slice(at + 1))] : [];
    }),
  );
  return { card, params };
}

// ---------------------------------------------------------------------------------------------
// The text shown in a user entry.

const markerWithBreak = (key: string) => new RegExp(`<!--${key}:[\\s\\S]*?-->(?:\\r?\\n)?`, "g");

const LINE_MARKERS = ["IMG_URL", "USER_ID", "FILES", "OPENING-CONTEXT", "NOTE-CONTEXT", "SYNC-DRAFT", "ACTION"].map(markerWithBreak);
const CONTEXT_MARKERS = ["CONTEXT_SUMMARY", "CONTEXT_RAW", "CONTEXT_STRUCTURED", "CONTEXT_CUSTOM"].map(markerWithBreak);

// The listing heading line with the line breaks before it, and the "- name (path)" lines after it.
const listing = (heading: string) => new RegExp(`(?:\\r?\\n)*${heading}[^\\r\\n]*(?:\\r?\\n- [^\\r\\n]*)*`, "g");
const WORKSPACE_LISTINGS = [listing("以下是用户附加的工作区文件"), listing("请帮我查看以下工作区文件")];

// What remains of a handed-over conversation whose own text held "-->" (stored before such text
// was broken up): from the speaker label to the terminator that ended the marker too early.
const HANDED_OVER_REMAINDER = /\[(?:user|assistant)\]:[\s\S]*?-->(?:\r?\n)?/g;
const STRAY_TERMINATOR = /-->(?:\r?\n)?/g;

// The user-assets block appended to a conversation's first text for the agent, with the blank
// line that separates it from the user's words.
const USER_ASSETS_BLOCK = /(?:\r?\n)*<user_assets>[\s\S]*?<\/user_assets>/g;

export const removeUserAssets = (text: string) => text.replace(USER_ASSETS_BLOCK, "");

const applyAll = (text: string, patterns: readonly RegExp[]) => patterns.reduce((rest, pattern) => rest.replace(pattern, ""), text);

// The order matters: whole markers first, then the listing, then the remains of broken markers.
export function stripHiddenMarkers(text: string): string {
  let shown = removeUserAssets(removeImageLists(text));
  shown = applyAll(shown, LINE_MARKERS);
  shown = applyAll(shown, WORKSPACE_LISTINGS);
  shown = applyAll(shown, CONTEXT_MARKERS);
  shown = shown.replace(HANDED_OVER_REMAINDER, "");
  shown = shown.replace(STRAY_TERMINATOR, "");
  shown = shown.replaceAll("【附加指令】", "").trim();
  return shown === "" ? "【上下文信息】" : shown;
}
