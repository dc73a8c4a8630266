import "@vitest/web-worker";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { PreviewAnswer, PreviewRequest } from "./protocol.ts";
import { docxBase64, numberedRows, workbookBase64 } from "./test-fixtures.ts";

let worker: Worker;
let answers: PreviewAnswer[];

beforeEach(() => {
  worker = new Worker(new URL("./preview-worker.ts", import.meta.url), { type: "module" });
  answers = [];
  worker.addEventListener("message", (event: MessageEvent<PreviewAnswer>) => answers.push(event.data));
});

afterEach(() => worker.terminate());

async function answersTo(...requests: PreviewRequest[]): Promise<PreviewAnswer[]> {
  for (const request of requests) worker.postMessage(request);
  await expect.poll(() => answers.length, { timeout: 10_000 }).toBe(requests.length);
  return answers;
}

describe("preview worker", () => {
  it.each([
    { type: "docx", base64: () => docxBase64(["你好"]), answer: { id: 1, html: "<p>你好</p>" } },
    { type: "pdf", base64: () => "JVBERi0xLjQ=", answer: { id: 1 } },
    { type: "toString", base64: () => "", answer: { id: 1 } },
  ])("answers a $type request with $answer", async ({ type, base64, answer }) => {
    const [received] = await answersTo({ id: 1, type, base64: await base64() });
    expect(received).toStrictEqual(answer);
    expect(Object.keys(received ?? {})).toEqual(Object.keys(answer));
  });

  it("answers a workbook with its sheets' HTML", async () => {
    const [received] = await answersTo({ id: 4, type: "xlsx", base64: workbookBase64([{ name: "表", rows: numberedRows(3) }]) });
    expect(received?.id).toBe(4);
    expect(received?.html).toMatch(/^<div class="sheet-name">表<\/div>.*>r3<\/td>/);
  });

  it("answers a file it cannot read with the library's message and keeps serving", async () => {
    const [failed, served] = await answersTo(
      { id: 1, type: "docx", base64: "" },
      { id: 2, type: "docx", base64: await docxBase64(["再试"]) },
    );
    expect(Object.keys(failed ?? {}).sort()).toEqual(["error", "id"]);
    expect(failed?.error).toMatch(/\S/);
    expect(served).toStrictEqual({ id: 2, html: "<p>再试</p>" });
  });

  it("lets a quick answer overtake a slow one, each under its own id", async () => {
    const slowDocx = await docxBase64(Array.from({ length: 3000 }, (_, index) => `段落 ${index}`));
    const received = await answersTo(
      { id: 1, type: "docx", base64: slowDocx },
      { id: 2, type: "xlsx", base64: workbookBase64([{ name: "快", rows: [["a"]] }]) },
    );
    expect(received.map(({ id }) => id)).toEqual([2, 1]);
    expect(received[0]?.html).toContain('<div class="sheet-name">快</div>');
    expect(received[1]?.html).toMatch(/^<p>段落 0<\/p>.*<p>段落 2999<\/p>$/);
  });
});
