// Sending an edit with the drawing, the uploads and the task backend stood in for: which pictures
// are uploaded under which names, the order of the input images, and that a failed upload or a
// missing task id stops it before (or as) the task is asked for.
import { describe, expect, it } from "vitest";

import type { MaskBox, MaskStroke } from "./mask-geometry";
import { submitMaskedEdit, type MaskedEdit, type MaskedEditDeps } from "./submit-masked-edit";

const box = (label: string, referenceImage?: string): MaskBox => ({ id: label, x: 0.1, y: 0.1, w: 0.3, h: 0.3, label, ...(referenceImage ? { referenceImage } : {}) });
const stroke: MaskStroke = { id: "s", points: [{ x: 0.5, y: 0.5 }], radius: 0.04 };
const SOURCE = "http://localhost:18060/v1/images/shoe.jpg";

function harness(overrides: { missingUpload?: string; noTask?: boolean } = {}) {
  const uploads: string[] = [];
  const tasks: unknown[] = [];
  const deps: MaskedEditDeps = {
    drawPictures: async (_url, wanted) => ({
      ...(wanted.source ? { source: new Blob(["source"]) } : {}),
      ...(wanted.annotation ? { annotation: new Blob(["annotation"]) } : {}),
      ...(wanted.mask ? { mask: new Blob(["mask"]) } : {}),
    }),
    upload: async (_blob, fileName) => {
      uploads.push(fileName);
      return fileName.startsWith(overrides.missingUpload ?? "-") ? undefined : `https://cos.example/${fileName}`;
    },
    createTask: async (input) => {
      tasks.push(input);
      return overrides.noTask ? null : { taskId: "task-9" };
    },
    now: () => 1700000000000,
  };
  return { deps, uploads, tasks };
}

const edit = (fields: Partial<MaskedEdit>): MaskedEdit => ({
  sourceUrl: SOURCE,
  boxes: [],
  strokes: [],
  globalPrompt: "",
  quality: "high",
  strict: true,
  draftId: 42,
  ...fields,
});

describe("submitMaskedEdit", () => {
  it.each([
    [
      "strict, strokes only: the clean source uploaded as the only input, a mask, the global instruction alone",
      edit({ strokes: [stroke], globalPrompt: "换成木纹" }),
      ["mask-1700000000000.png", "source-1700000000000.png"],
      { inputImages: ["https://cos.example/source-1700000000000.png"], mask: "https://cos.example/mask-1700000000000.png" },
      "换成木纹",
    ],
    [
      "strict, boxes with a reference: source, annotated copy, then the reference",
      edit({ boxes: [box("换成红色", "https://cos.example/ref.png")] }),
      ["mask-1700000000000.png", "annotation-1700000000000.jpg", "source-1700000000000.png"],
      {
        inputImages: ["https://cos.example/source-1700000000000.png", "https://cos.example/annotation-1700000000000.jpg", "https://cos.example/ref.png"],
        mask: "https://cos.example/mask-1700000000000.png",
      },
      expect.stringMatching(/^1:换成红色 \(参考第 3 张图\)\n\n\[图片说明\] 第 1 张是要修改的原图/),
    ],
    [
      "free, boxes: no mask, the annotated copy first",
      edit({ strict: false, boxes: [box("换成红色")], strokes: [stroke] }),
      ["annotation-1700000000000.jpg"],
      { inputImages: ["https://cos.example/annotation-1700000000000.jpg"] },
      "1:换成红色",
    ],
  ])("%s", async (_case, request, uploaded, images, prompt) => {
    const { deps, uploads, tasks } = harness();
    const result = await submitMaskedEdit(request, deps);
    expect(uploads).toEqual(uploaded);
    const params = { ...images, quality: "high", output_format: "png", background: "auto" };
    expect(tasks).toEqual([{ service: "gpt-image", prompt, params, draftId: 42 }]);
    expect(result).toEqual({ taskId: "task-9", prompt: expect.any(String), params });
    if (!("mask" in images)) expect(result.params).not.toHaveProperty("mask");
  });

  it.each([
    ["mask", "mask 上传失败"],
    ["annotation", "标注图上传失败"],
    ["source", "原图上传失败"],
  ])("an upload of the %s without an address fails with %s and creates no task", async (missingUpload, message) => {
    const { deps, tasks } = harness({ missingUpload });
    await expect(submitMaskedEdit(edit({ boxes: [box("换成红色")] }), deps)).rejects.toThrow(message);
    expect(tasks).toEqual([]);
  });

  it("a drawing failure stops the edit before any upload", async () => {
    const { deps, uploads, tasks } = harness();
    deps.drawPictures = () => Promise.reject(new Error("源图加载失败, 可能 COS CORS 没配"));
    await expect(submitMaskedEdit(edit({ boxes: [box("a")] }), deps)).rejects.toThrow("源图加载失败, 可能 COS CORS 没配");
    expect([uploads, tasks]).toEqual([[], []]);
  });

  it("an answer without a task id fails with 发起改图失败", async () => {
    const { deps } = harness({ noTask: true });
    await expect(submitMaskedEdit(edit({ boxes: [box("a")] }), deps)).rejects.toThrow("发起改图失败");
  });

  it("without a draft no draft id is sent", async () => {
    const { deps, tasks } = harness();
    await submitMaskedEdit(edit({ boxes: [box("a")], draftId: null }), deps);
    expect(tasks[0]).not.toHaveProperty("draftId");
  });
});
