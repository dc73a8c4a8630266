import { describe, expect, it } from "vitest";
import { readJsonResponse } from "./read-json-response";

const longText = "x".repeat(300);

describe("readJsonResponse", () => {
  it.each([
    ["an error answer's JSON `error`", 500, "Internal Server Error", '{"error":"boom","message":"later"}', { success: false, error: "boom" }],
    ["an error answer's JSON `message`", 404, "Not Found", '{"message":"x"}', { success: false, error: "x" }],
    ["JSON with neither: the status line", 400, "Bad Request", '{"code":7}', { success: false, error: "HTTP 400: Bad Request" }],
    ["a short plain body", 502, "Bad Gateway", "upstream down", { success: false, error: "upstream down" }],
    ["a 300-character plain body: the status line", 500, "Internal Server Error", longText, { success: false, error: "HTTP 500: Internal Server Error" }],
    ["an empty error body: the status line", 503, "Service Unavailable", "", { success: false, error: "HTTP 503: Service Unavailable" }],
    ["an OK answer's JSON", 200, "OK", '{"a":[1,2]}', { a: [1, 2] }],
    ["an OK answer with an empty body", 200, "OK", "", { success: false, error: "服务器返回空响应" }],
    ["an OK answer of white space", 200, "OK", " \n\t", { success: false, error: "服务器返回空响应" }],
  ])("%s", async (_case, status, statusText, body, expected) => {
    expect(await readJsonResponse(new Response(body, { status, statusText }))).toEqual(expected);
  });

  it("reports an OK body that is not JSON with the parser's reason", async () => {
    const answer = await readJsonResponse(new Response("<html>", { status: 200 }));
    expect(answer).toMatchObject({ success: false });
    expect((answer as { error: string }).error).toMatch(/^JSON 解析失败: .+/);
  });

  it("never throws on a body that cannot be read", async () => {
    const failing = () =>
      new ReadableStream({
        start(controller) {
          controller.error(new Error("connection reset"));
        },
      });
    expect(await readJsonResponse(new Response(failing(), { status: 500, statusText: "Internal Server Error" }))).toEqual({
      success: false,
      error: "HTTP 500: Internal Server Error",
    });
    expect(await readJsonResponse(new Response(failing(), { status: 200 }))).toEqual({
      success: false,
      error: "JSON 解析失败: connection reset",
    });
  });
});
