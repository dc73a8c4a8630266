// File upload against the cloud backend stand-in: the address it answers serves the very bytes
// uploaded, so pictures the page uploads can be shown again. The client takes axios's own
// transport here (outside the shell).
import { createRequire } from "node:module";
import { describe, expect, it, vi } from "vitest";
import { useSignedInCloud } from "../testing/signed-in-cloud";
import { uploadFile } from "./api";

vi.mock("../shell", async (importOriginal) => ({ ...(await importOriginal<typeof import("../shell")>()), isDesktopShell: () => false }));

const require = createRequire(import.meta.url);
const { makePng } = require("../../../tests/fakes/support/png.cjs") as { makePng(seed: string, width?: number, height?: number): Buffer<ArrayBuffer> };

const cloud = useSignedInCloud();

async function uploaded(bytes: Uint8Array<ArrayBuffer>, type: string, name: string, folder?: string): Promise<string> {
  const answer = await uploadFile(new Blob([bytes], { type }), folder, name);
  expect(answer.code).toBe(200);
  return answer.data!.url!;
}

describe("uploaded files", () => {
  it.each([
    { origin: "tolvane://localhost", name: "封面 1.png", folder: "chat-images" },
    { origin: "http://127.0.0.1:4173", name: "cover.png", folder: undefined },
  ])("are served back whole with their type to $origin", async ({ origin, name, folder }) => {
    const picture = makePng(name, 24, 16);
    const url = await uploaded(picture, "image/png", name, folder);
    expect(url.startsWith(`${cloud().apiBase}/__files/`)).toBe(true);

    const response = await fetch(url, { headers: { Origin: origin } });
    expect(response.status).toBe(200);
    expect(response.headers.get("content-type")).toBe("image/png");
    expect(response.headers.get("access-control-allow-origin")).toBe(origin);
    expect(Buffer.from(await response.arrayBuffer()).equals(picture)).toBe(true);
  });

  it("keep a text file's own content type", async () => {
    const url = await uploaded(new TextEncoder().encode("第一行\n"), "text/plain;charset=utf-8", "notes.txt");
    const response = await fetch(url);
    expect(response.headers.get("content-type")).toBe("text/plain;charset=utf-8");
    expect(await response.text()).toBe("第一行\n");
  });

  it("leave the bytes out of the request log", async () => {
    await uploaded(makePng("log"), "image/png", "log.png");
    const upload = cloud().requests.find((request) => request.path === "/common/file/upload");
    expect(upload?.body).toEqual({ parts: [{ name: "file", fileName: "log.png", size: makePng("log").length, type: "image/png" }] });
  });

  it("are not found under a key nobody uploaded", async () => {
    const response = await fetch(`${cloud().apiBase}/__files/chat-images/missing.png`);
    expect(response.status).toBe(404);
  });
});
