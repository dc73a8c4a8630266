// How one send of the composer becomes the messages of the conversation. What is attached above
// the composer decides the road: workspace files, a message that already lists its pictures, hot
// note references, an AI picture, picked media, pictures uploaded in the composer, or plain text.
// A step that fails is logged and left out, so that what the user typed always goes.
import type { ContentPart, MessageContent } from "../../lib/agent-client/types";
import { createTagLogger } from "../../lib/tag-logger";
import type { ImageAttachmentNotice } from "../input-pane/types";
import type { MediaPickMeta } from "../media-picker/media-picker";
import { buildImageMessage, readImageListUrls, removeUserAssets, type ImageListItem } from "../../domain/message-markers";
import { buildHotNotePrompt } from "./hot-note-prompt";
import { buildMultiNotePrompt } from "./multi-note-prompt";
import { expandNoteToken, type NoteLookups } from "./note-expansion";
import { processNotePictures, type HandleImages } from "./note-pictures";
import type { HotNoteReference, PendingImage } from "./types";
import { buildWorkspaceListing, type WorkspaceFile } from "./workspace-listing";

const log = createTagLogger("Chat");

export const SEND_GAP_MS = 100;
const NAME_LENGTH = 50;
const PENDING_IMAGE_REQUEST = "请根据这张图片继续优化和调整";
const WORKSPACE_NAME = "查看工作区文件";
const UPLOADED_IMAGES_PROMPT = "请查看图片";

export interface PickedMedia {
  url: string;
  meta: MediaPickMeta;
}

// What lies above the composer at the moment of the send.
export interface ComposeContext {
  // The pictures the composer uploaded for this send (taken from the view, which forgets them).
  attachments: readonly ImageAttachmentNotice[];
  workspaceFiles: readonly WorkspaceFile[];
  noteReference: HotNoteReference | readonly HotNoteReference[] | null | undefined;
  pendingImage: PendingImage | null | undefined;
  picks: readonly PickedMedia[];
  // Whether the conversation had entries before this send (a first message names it).
  hasEntries: boolean;
  initialMessage?: string | undefined;
}

export interface ComposerDeps extends NoteLookups {
  send(content: MessageContent): Promise<void>;
  handleImages: HandleImages;
  // The AI picture as an image-list item with its local copy; rejects when it cannot be copied.
  localisePendingImage(image: PendingImage, index: number): Promise<ImageListItem>;
  buildUserAssetsBlock(): Promise<string>;
  sleep(ms: number): Promise<void>;
  setPreparing(preparing: boolean): void;
  removeWorkspaceFiles(files: readonly WorkspaceFile[]): void;
  removePicks(picks: readonly PickedMedia[]): void;
  clearNoteReference(): void;
  clearPendingImage(): void;
  onFirstMessage?: ((name: string) => void) | undefined;
  onInitialMessageSent?: (() => void) | undefined;
}

const imagePart = (data: string, name: string): ContentPart => ({ type: "image", data, mediaType: "image/jpeg", name });
const textPart = (text: string): ContentPart => ({ type: "text", text });
const attachmentParts = (attachments: readonly ImageAttachmentNotice[], fallbackName: string) =>
  attachments.map((attachment) => imagePart(attachment.url, attachment.filename || fallbackName));

// What the user typed: a text, or the text parts of a list (which the composer sends when files
// were attached; their words and upload marker must not be dropped).
function typedText(content: MessageContent): string {
  if (typeof content === "string") return content.trim();
  return content
    .flatMap((part) => (part.type === "text" ? [part.text] : []))
    .join("\n\n")
    .trim();
}

// The files (and any other parts) of a list, which ride along with whatever message is built.
const extraParts = (content: MessageContent): ContentPart[] => (typeof content === "string" ? [] : content.filter((part) => part.type !== "text"));

const isBlank = (content: MessageContent) => (typeof content === "string" ? content.trim() === "" : content.length === 0);

const firstCharacters = (text: string, limit: number) => Array.from(text).slice(0, limit).join("");

const HIDDEN_MARKER = /<!--[^>]*-->/g;

// A conversation is named after its first message as the user wrote it, without hidden markers.
export function conversationName(content: MessageContent): string {
  const text = typeof content === "string" ? content : (content.find((part) => part.type === "text")?.text ?? "");
  return firstCharacters(removeUserAssets(text).replace(HIDDEN_MARKER, "").trim(), NAME_LENGTH);
}

const fileNameOf = (path: string) => path.split(/[/\\]/).pop() || path;

function singleReference(reference: ComposeContext["noteReference"]): HotNoteReference | null {
  if (!reference || Array.isArray(reference)) return null;
  return reference as HotNoteReference;
}

function referenceList(reference: ComposeContext["noteReference"]): readonly HotNoteReference[] {
  return Array.isArray(reference) ? reference : [];
}

const renumbered = (items: readonly ImageListItem[], first: number) => items.map((item, i) => ({ ...item, index: first + i }));

export class MessageComposer {
  // The user-assets block goes with the first text message of the view only.
  private assetsSent = false;

  constructor(public deps: ComposerDeps) {}

  async send(content: MessageContent, context: ComposeContext): Promise<void> {
    if (context.workspaceFiles.length > 0) {
      await this.sendWorkspaceFiles(content, context);
      return this.initialMessageSent(context);
    }
    if (typeof content === "string" && content.includes("<!--IMGLIST:")) {
      const urls = readImageListUrls(content);
      if (urls.length > 0) {
        await this.deps.send([textPart(content), ...urls.map((url) => imagePart(url, "image")), ...attachmentParts(context.attachments, "image")]);
        return this.initialMessageSent(context);
      }
    }
    this.nameConversation(content, context);

    const notes = referenceList(context.noteReference);
    const note = singleReference(context.noteReference);
    if (notes.length > 0) {
      await this.sendNoteAnalysis(notes, content, context);
      return this.initialMessageSent(context);
    }
    if (note) return this.sendNoteReference(note, content, context);
    if (context.pendingImage) {
      await this.sendPendingImage(context.pendingImage, content, context);
      return this.initialMessageSent(context);
    }
    if (context.picks.length > 0) return this.sendPicks(content, context);
    if (context.attachments.length > 0) {
      await this.sendUploadedImages(content, context.attachments);
      return this.initialMessageSent(context);
    }
    await this.sendWithAssets(content);
    this.initialMessageSent(context);
  }

  // A text gets the user-assets block (first time only) and its note token written out; a part
  // list goes unchanged and leaves the block for the next text.
  async sendWithAssets(content: MessageContent): Promise<void> {
    if (typeof content !== "string") return this.deps.send(content);
    const withAssets = !this.assetsSent;
    this.assetsSent = true;
    const block = withAssets ? this.assetsBlock() : Promise.resolve("");
    const [text, assets] = await Promise.all([expandNoteToken(content, this.deps), block]);
    await this.deps.send(assets !== "" ? `${text}\n\n${assets}` : text);
  }

  private async assetsBlock(): Promise<string> {
    try {
      return await this.deps.buildUserAssetsBlock();
    } catch (error) {
      log.error("buildUserAssetsBlock failed:", error);
      return "";
    }
  }

  private initialMessageSent(context: ComposeContext) {
    if (context.initialMessage) this.deps.onInitialMessageSent?.();
  }

  private nameConversation(content: MessageContent, context: ComposeContext) {
    if (context.hasEntries || !this.deps.onFirstMessage) return;
    const name = conversationName(content);
    if (name !== "") this.deps.onFirstMessage(name);
  }

  // The built text alone goes with assets; with parts to carry it goes as a list.
  private sendComposed(text: string, parts: readonly ContentPart[]): Promise<void> {
    return parts.length > 0 ? this.deps.send([textPart(text), ...parts]) : this.sendWithAssets(text);
  }

  // The fallback of a road whose steps failed: what was typed, with the composer's pictures.
  private async sendUnchanged(content: MessageContent, attachments: readonly ImageAttachmentNotice[]) {
    if (attachments.length > 0) return this.sendUploadedImages(content, attachments);
    if (isBlank(content)) return log.warn("Nothing left to send");
    await this.sendWithAssets(content);
  }

  private async sendInOrder(messages: readonly (() => Promise<void>)[]) {
    for (const [i, sendOne] of messages.entries()) {
      if (i > 0) await this.deps.sleep(SEND_GAP_MS);
      await sendOne();
    }
  }

  private async withPreparing(run: () => Promise<void>) {
    this.deps.setPreparing(true);
    try {
      await run();
    } finally {
      this.deps.setPreparing(false);
    }
  }

  private async tryLocalise(image: PendingImage, index: number): Promise<ImageListItem | null> {
    try {
      return await this.deps.localisePendingImage(image, index);
    } catch (error) {
      log.error("Failed to localise the pending image:", error);
      return null;
    }
  }

  private async tryPicks(picks: readonly PickedMedia[]): Promise<ImageListItem[] | null> {
    try {
      const result = await this.deps.handleImages(
        picks.map((pick) => pick.url),
        "media-picker",
        { sources: picks.map((pick) => pick.meta) },
      );
      if (result.success) return result.images;
      log.error("Picked media failed:", result.error);
    } catch (error) {
      log.error("Picked media failed:", error);
    }
    return null;
  }

  // Road 1: the listing, then whatever else is attached, in one message.
  private sendWorkspaceFiles(content: MessageContent, context: ComposeContext) {
    return this.withPreparing(async () => {
      const typed = typedText(content);
      const files = context.workspaceFiles;
      let body = buildWorkspaceListing(files, typed);
      const parts: ContentPart[] = files.flatMap((file) => (file.dataUrl ? [imagePart(file.dataUrl, file.name)] : []));
      this.deps.removeWorkspaceFiles(files);

      const note = singleReference(context.noteReference);
      if (note) {
        const prompt = buildHotNotePrompt(note, typed).trim();
        const pictures = await processNotePictures(note, this.deps.handleImages);
        body += `\n\n${pictures.length > 0 ? buildImageMessage(pictures, prompt)[0] : prompt}`;
        this.deps.clearNoteReference();
      }
      if (context.pendingImage) {
        const item = await this.tryLocalise(context.pendingImage, 1);
        if (item) {
          body += `\n\n${buildImageMessage([item], "")[0]}`;
          parts.push(imagePart(context.pendingImage.url, fileNameOf(item.path)));
          this.deps.clearPendingImage();
        }
      }
      if (context.picks.length > 0) {
        const images = await this.tryPicks(context.picks);
        if (images) {
          const marker = buildImageMessage(images, "")[0] ?? "";
          body += `\n\n${marker}`;
          parts.push(...readImageListUrls(marker).map((url) => imagePart(url, "media-image")));
          this.deps.removePicks(context.picks);
        }
      }
      parts.push(...attachmentParts(context.attachments, "image"), ...extraParts(content));

      await this.deps.send([textPart(body), ...parts]);
      if (!context.hasEntries) this.deps.onFirstMessage?.(conversationName(typed) || WORKSPACE_NAME);
    });
  }

  // Road 4: what several hot notes have in common.
  private async sendNoteAnalysis(notes: readonly HotNoteReference[], content: MessageContent, context: ComposeContext) {
    const prompt = buildMultiNotePrompt(notes, typedText(content));
    await this.sendComposed(prompt, [...attachmentParts(context.attachments, "image"), ...extraParts(content)]);
    this.deps.clearNoteReference();
  }

  // Road 5: a note in the style of one hot note, with its pictures (and the AI picture) listed.
  private sendNoteReference(note: HotNoteReference, content: MessageContent, context: ComposeContext) {
    return this.withPreparing(async () => {
      try {
        const prompt = buildHotNotePrompt(note, typedText(content));
        const items = await processNotePictures(note, this.deps.handleImages);
        const tail: ContentPart[] = [];
        const pending = context.pendingImage;
        const pendingItem = pending ? await this.tryLocalise(pending, items.length + 1) : null;
        if (pending && pendingItem) {
          items.push(pendingItem);
          tail.push(imagePart(pending.url, "generated-image"));
          this.deps.clearPendingImage();
        }
        tail.push(...attachmentParts(context.attachments, "image"), ...extraParts(content));
        // Without pictures the prompt still carries the note: the reference is not lost.
        const texts = items.length > 0 ? buildImageMessage(items, prompt) : [prompt];
        const last = texts.length - 1;
        await this.sendInOrder(texts.map((text, i) => () => this.sendComposed(text, i === last ? tail : [])));
        this.deps.clearNoteReference();
      } catch (error) {
        log.error("Failed to send the note reference:", error);
        await this.sendUnchanged(content, context.attachments);
      }
    });
  }

  // Road 6: the AI picture (with any picks) to keep working on.
  private sendPendingImage(image: PendingImage, content: MessageContent, context: ComposeContext) {
    return this.withPreparing(async () => {
      try {
        const items = [await this.deps.localisePendingImage(image, 1)];
        if (context.picks.length > 0) {
          const picked = await this.tryPicks(context.picks);
          if (picked) {
            items.push(...renumbered(picked, items.length + 1));
            this.deps.removePicks(context.picks);
          }
        }
        const texts = buildImageMessage(items, typedText(content) || PENDING_IMAGE_REQUEST);
        const tail = [...attachmentParts(context.attachments, "image"), ...extraParts(content)];
        await this.sendInOrder(texts.map((text, i) => () => this.sendListed(text, "image", i === texts.length - 1 ? tail : [])));
        this.deps.clearPendingImage();
      } catch (error) {
        log.error("Failed to send the pending image:", error);
        await this.sendUnchanged(content, context.attachments);
      }
    });
  }

  // Road 7: pictures picked in the media picker.
  private sendPicks(content: MessageContent, context: ComposeContext) {
    return this.withPreparing(async () => {
      const picks = context.picks;
      const images = await this.tryPicks(picks);
      if (!images) return this.sendUnchanged(content, context.attachments);
      const texts = buildImageMessage(images, typedText(content));
      const tail = [...attachmentParts(context.attachments, "image"), ...extraParts(content)];
      await this.sendInOrder(texts.map((text, i) => () => this.sendListed(text, "media-image", i === texts.length - 1 ? tail : [])));
      this.deps.removePicks(picks);
    });
  }

  // A text with an image list goes with one image part per listed picture, for the user entry.
  private sendListed(text: string, name: string, tail: readonly ContentPart[]) {
    return this.deps.send([textPart(text), ...readImageListUrls(text).map((url) => imagePart(url, name)), ...tail]);
  }

  // Road 8: the composer's pictures show in the user entry from their image parts, which the hook
  // drops before sending; the agent finds them in the image list leading the words ("请查看图片"
  // when none were typed).
  private sendUploadedImages(content: MessageContent, attachments: readonly ImageAttachmentNotice[]) {
    const listed = attachments.map((attachment, i) => ({ index: i + 1, url: attachment.url, path: attachment.path ?? "", source: "upload" }));
    const withList = (words: string) => buildImageMessage(listed, words.trim() === "" ? UPLOADED_IMAGES_PROMPT : words)[0] ?? words;
    const parts: ContentPart[] = typeof content === "string" ? [textPart(content)] : [...content];
    const first = parts.find((part): part is Extract<ContentPart, { type: "text" }> => part.type === "text");
    if (first) first.text = withList(first.text);
    else parts.unshift(textPart(withList("")));
    return this.deps.send([...parts, ...attachmentParts(attachments, "uploaded-image")]);
  }
}
