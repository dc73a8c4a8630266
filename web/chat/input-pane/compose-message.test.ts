import { afterEach, describe, expect, it, vi } from "vitest";

import type { ImageHandlerResult } from "../use-image-handler";
import type { Attachment } from "./attachment-batch";
import { buildAttachmentMessage, buildPastedMessage, planSend, type AttachmentServices, type ComposerState } from "./compose-message";
import { extractPastedPictures } from "./pasted-pictures";

const pdf = (name = "report.pdf") => new File(["%PDF-1.7"], name, { type: "application/pdf" });
const png = (name = "shot.png") => new File(["png"], name, { type: "image/png" });
const attach = (file: File, type: Attachment["type"]): Attachment => ({ id: file.name, file, type });
const agent = { id: "w", name: "文案助手", icon: "✍️" };

const state = (over: Partial<ComposerState>): ComposerState => ({
  text: "",
  note: null,
  attachments: [],
  mentioned: [],
  mentionSend: true,
  ...over,
});

describe("which road a send takes", () => {
  const file = attach(pdf(), "file");
  it.each([
    { case: "nothing to send", given: state({ text: "  \n " }), plan: { road: "nothing" } },
    { case: "no text, but the owner holds something for the message", given: state({ ownerPending: true }), plan: { road: "text", text: "" } },
    { case: "plain text, trimmed", given: state({ text: "  你好 \n" }), plan: { road: "text", text: "你好" } },
    { case: "a note reference and text", given: state({ text: " 更口语 ", note: { id: "n1", title: "夏日" } }), plan: { road: "text", text: "!note:n1:夏日! 更口语" } },
    { case: "a note reference alone", given: state({ note: { id: "n1", title: "夏日" } }), plan: { road: "text", text: "!note:n1:夏日!" } },
    {
      case: "mentioned agents with a mention owner; attachments not sent",
      given: state({ text: "@文案助手  写一篇", mentioned: [agent], attachments: [file] }),
      plan: { road: "mention", agents: [agent], text: "写一篇" },
    },
    { case: "mentioned agents but no mention owner", given: state({ text: "@文案助手 写", mentioned: [agent], mentionSend: false }), plan: { road: "text", text: "@文案助手 写" } },
    {
      case: "attachments: the text without the note token",
      given: state({ text: " see ", note: { id: "n1", title: "t" }, attachments: [file] }),
      plan: { road: "attachments", text: "see", attachments: [file] },
    },
    { case: "attachments and no text", given: state({ attachments: [file] }), plan: { road: "attachments", text: "", attachments: [file] } },
    {
      case: "a pasted picture",
      given: state({ text: "look\n\n\n\ndata:image/png;base64,iVBORw0KGgo=\n\n\n\nhere" }),
      plan: { road: "pasted", text: "look\n\nhere", pictures: [{ data: "iVBORw0KGgo=", mediaType: "image/png" }] },
    },
  ])("$case", ({ given, plan }) => {
    expect(planSend(given)).toEqual(plan);
  });
});

describe("pasted pictures", () => {
  it("takes every jpeg, png, gif and webp data URL out of the text, and no other", () => {
    const text = "a data:image/jpeg;base64,AAAA b data:image/webp;base64,BBB= c data:image/svg+xml;base64,CCCC";
    expect(extractPastedPictures(text)).toEqual({
      text: "a  b  c data:image/svg+xml;base64,CCCC",
      pictures: [
        { data: "AAAA", mediaType: "image/jpeg" },
        { data: "BBB=", mediaType: "image/webp" },
      ],
    });
    expect(extractPastedPictures(" no pictures\n\n\n")).toEqual({ text: " no pictures\n\n\n", pictures: [] });
  });

  it("sends the text part, then one image part per picture as the compression gave it", async () => {
    const recompress = vi.fn(async (picture: { data: string; mediaType: string }) => ({ ...picture, data: `small-${picture.data}` }));
    const pictures = [
      { data: "AAAA", mediaType: "image/png" },
      { data: "BBBB", mediaType: "image/gif" },
    ];
    expect(await buildPastedMessage("look", pictures, recompress)).toEqual([
      { type: "text", text: "look" },
      { type: "image", data: "small-AAAA", mediaType: "image/png", name: "pasted-image" },
      { type: "image", data: "small-BBBB", mediaType: "image/gif", name: "pasted-image" },
    ]);
    expect(await buildPastedMessage("", pictures.slice(0, 1), async (p) => p)).toEqual([
      { type: "image", data: "AAAA", mediaType: "image/png", name: "pasted-image" },
    ]);
  });
});

describe("a send with attachments", () => {
  afterEach(() => vi.restoreAllMocks());

  const uploaded: ImageHandlerResult = {
    success: true,
    images: [{ index: 1, url: "https://cdn.example.com/chat-images/shot.png", path: "/w/.images/uploaded/shot.png", source: "upload", metadata: { filename: "shot.png" } }],
  };

  function services(over: Partial<AttachmentServices> = {}): AttachmentServices {
    return {
      saveUpload: vi.fn(async (file: File) => ({ saved: true as const, reference: `uploads/${file.name.replace(".", "_1_abcdef.")}` })),
      handleImages: vi.fn(async () => uploaded),
      fileToBase64: vi.fn(async (file: File) => `b64(${file.name})`),
      ...over,
    };
  }

  it("\"hi\" with a PDF and an image: text with the files marker after a line break, the file part, the image announced", async () => {
    const given = services();
    const outcome = await buildAttachmentMessage(
      { text: "hi", attachments: [attach(pdf(), "file"), attach(png(), "image")], imageId: "img-1", containerId: "acme" },
      given,
    );
    expect(outcome).toEqual({
      ok: true,
      content: [
        { type: "text", text: "hi\n<!--FILES:uploads/report_1_abcdef.pdf-->" },
        { type: "file", data: "uploads/report_1_abcdef.pdf", mediaType: "application/pdf", filename: "report.pdf" },
      ],
      notices: [{ url: "https://cdn.example.com/chat-images/shot.png", filename: "shot.png", path: "/w/.images/uploaded/shot.png" }],
    });
    expect(given.saveUpload).toHaveBeenCalledWith(expect.any(File), "img-1", "acme");
    expect(given.handleImages).toHaveBeenCalledWith([expect.objectContaining({ name: "shot.png" })], "upload");
  });

  it("a PDF alone with \"see\": the marker directly followed by the text", async () => {
    const outcome = await buildAttachmentMessage({ text: "see", attachments: [attach(pdf(), "file")], imageId: "img-1" }, services());
    expect(outcome).toEqual({
      ok: true,
      content: [
        { type: "text", text: "<!--FILES:uploads/report_1_abcdef.pdf-->see" },
        { type: "file", data: "uploads/report_1_abcdef.pdf", mediaType: "application/pdf", filename: "report.pdf" },
      ],
      notices: [],
    });
  });

  it("files without text: the marker becomes a text part of its own at the front, references joined by \"|\"", async () => {
    const outcome = await buildAttachmentMessage({ text: "", attachments: [attach(pdf("a.pdf"), "file"), attach(pdf("b.pdf"), "file"), attach(png(), "image")], imageId: "i" }, services());
    expect(outcome.ok && outcome.content).toEqual([
      { type: "text", text: "<!--FILES:uploads/a_1_abcdef.pdf|uploads/b_1_abcdef.pdf-->" },
      { type: "file", data: "uploads/a_1_abcdef.pdf", mediaType: "application/pdf", filename: "a.pdf" },
      { type: "file", data: "uploads/b_1_abcdef.pdf", mediaType: "application/pdf", filename: "b.pdf" },
    ]);
  });

  it("images only: the plain text, the pictures reach the chat as announcements", async () => {
    const outcome = await buildAttachmentMessage({ text: "看看这张", attachments: [attach(png(), "image")], imageId: "i" }, services());
    expect(outcome).toEqual({ ok: true, content: "看看这张", notices: [{ url: "https://cdn.example.com/chat-images/shot.png", filename: "shot.png", path: "/w/.images/uploaded/shot.png" }] });
  });

  it("sends files inline without a conversation id, when saving fails or throws", async () => {
    vi.spyOn(console, "log").mockImplementation(() => {});
    const noId = await buildAttachmentMessage({ text: "x", attachments: [attach(pdf(), "file")], imageId: null }, services());
    expect(noId.ok && noId.content).toEqual([
      { type: "text", text: "x" },
      { type: "file", data: "b64(report.pdf)", mediaType: "application/pdf", filename: "report.pdf" },
    ]);
    expect(console.log).toHaveBeenCalledWith("[File] No imageId provided, using base64 fallback");

    const fellBack = services({ saveUpload: vi.fn(async () => ({ saved: false as const, base64: "inline" })) });
    const notSaved = await buildAttachmentMessage({ text: "", attachments: [attach(pdf(), "file")], imageId: "i" }, fellBack);
    expect(notSaved.ok && notSaved.content).toEqual([
      { type: "text", text: "" },
      { type: "file", data: "inline", mediaType: "application/pdf", filename: "report.pdf" },
    ]);

    const threw = services({ saveUpload: vi.fn(async () => Promise.reject(new Error("disk full"))) });
    const withImage = await buildAttachmentMessage({ text: "y", attachments: [attach(pdf(), "file"), attach(png(), "image")], imageId: "i" }, threw);
    expect(withImage.ok && withImage.content).toEqual([
      { type: "text", text: "y" },
      { type: "file", data: "b64(report.pdf)", mediaType: "application/pdf", filename: "report.pdf" },
    ]);
  });

  it("fails with the pipeline's reason and sends nothing", async () => {
    const failing = services({ handleImages: vi.fn(async () => ({ success: false as const, error: "上传图片失败: shot.png" })) });
    expect(await buildAttachmentMessage({ text: "hi", attachments: [attach(pdf(), "file"), attach(png(), "image")], imageId: "i" }, failing)).toEqual({
      ok: false,
      error: "上传图片失败: shot.png",
    });
  });
});
