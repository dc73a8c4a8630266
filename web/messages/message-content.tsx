import type { ContentPart, MessageContent as Content } from "../lib/agent-client/types";
import { FileCard } from "./file-card";
import { ImageView } from "./image-view";
import { MarkdownText } from "./markdown-text";
import { ThinkingBlock } from "./thinking-block";
import { splitThinking } from "./thinking-splitter";

// Besides the parts a user sends, stored answers can hold the model's reasoning as a part of its own.
export interface ThinkingPart {
  type: "thinking";
  reasoning: string;
}

export type RenderedPart = ContentPart | ThinkingPart;

function TextWithThinking({ text }: { text: string }) {
  return (
    <>
      {splitThinking(text).map((segment, index) =>
        segment.kind === "markdown" ? (
          <MarkdownText key={index} text={segment.text} />
        ) : (
          <ThinkingBlock key={index} reasoning={segment.text} streaming={segment.streaming} />
        ),
      )}
    </>
  );
}

function Unknown({ value }: { value: unknown }) {
  return <pre className="my-1 overflow-x-auto rounded-md bg-muted px-3 py-2 text-xs whitespace-pre-wrap">{JSON.stringify(value, null, 2)}</pre>;
}

const isObject = (value: unknown): value is Record<string, unknown> => typeof value === "object" && value !== null;
const isTextPart = (part: unknown): part is { type: "text"; text: string } =>
  isObject(part) && part.type === "text" && typeof part.text === "string";

// Parts come from the agent server and stored history; one that is not what it claims is shown raw.
function Part({ part }: { part: unknown }) {
  if (!isObject(part)) return <Unknown value={part} />;
  if (isTextPart(part)) return <TextWithThinking text={part.text} />;
  if (part.type === "thinking" && typeof part.reasoning === "string") return <ThinkingBlock reasoning={part.reasoning} />;
  if (part.type === "image" && typeof part.data === "string") {
    return (
      <div className="self-start">
        <ImageView
          src={part.data}
          mediaType={typeof part.mediaType === "string" ? part.mediaType : undefined}
          alt={typeof part.name === "string" ? part.name : ""}
        />
      </div>
    );
  }
  if (part.type === "file" && typeof part.data === "string") {
    const mediaType = typeof part.mediaType === "string" ? part.mediaType : "";
    const filename = typeof part.filename === "string" ? part.filename : "";
    return (
      <div className="self-start">
        <FileCard part={{ type: "file", data: part.data, mediaType, filename }} />
      </div>
    );
  }
  return <Unknown value={part} />;
}

export function MessageContent({ content }: { content: Content | readonly RenderedPart[] }) {
  const value: unknown = content;
  if (typeof value === "string") return <TextWithThinking text={value} />;
  if (!Array.isArray(value)) return <Unknown value={value} />;
  if (value.every(isTextPart)) return <TextWithThinking text={value.map((part) => part.text).join("\n")} />;
  return (
    <div className="flex flex-col gap-2">
      {value.map((part, index) => (
        <Part key={index} part={part} />
      ))}
    </div>
  );
}
