import { describe, expect, it } from "vitest";

import { contentSecurityPolicy, contentSecurityPolicyTag } from "./content-security-policy";

const ORIGINS = {
  cloudOrigin: "https://api.example.com/",
  imageProxyOrigin: "http://127.0.0.2:18073",
  imageServiceUrls: { qwen: "https://qwen.example.com/v1/qwen-image?x=1" },
};

const directives = (policy: string) =>
  Object.fromEntries(policy.split("; ").map((directive) => [directive.split(" ")[0], directive.split(" ").slice(1)]));

describe("the page's security policy", () => {
  const policy = directives(contentSecurityPolicy(ORIGINS));

  it.each([
    ["scripts only from the page's own files, none inline, no eval", "script-src", ["'self'"]],
    ["no plugins", "object-src", ["'none'"]],
    ["no <base> change", "base-uri", ["'none'"]],
    ["workers from its files and the blobs it makes", "worker-src", ["'self'", "blob:"]],
  ])("allows %s", (_case, name, sources) => {
    expect(policy[name]).toEqual(sources);
  });

  it("connects to the local services, the agent server, the cloud and the image services only", () => {
    expect(policy["connect-src"]).toEqual(
      expect.arrayContaining([
        "http://localhost:18060",
        "http://127.0.0.1:18064",
        "ws://127.0.0.1:7726",
        "https://api.example.com",
        "http://127.0.0.2:18073",
        "https://qwen.example.com",
      ]),
    );
    expect(policy["connect-src"].filter((source: string) => /^(https?:|wss?:|\*)$/.test(source) || source.includes("*"))).toEqual([]);
    expect(policy["default-src"]).toEqual(["'self'"]);
  });

  it("keeps remote note pictures, data and blob pictures and inline styles working", () => {
    expect(policy["img-src"]).toEqual(expect.arrayContaining(["'self'", "data:", "blob:", "https:", "http:"]));
    expect(policy["style-src"]).toEqual(["'self'", "'unsafe-inline'"]);
  });

  it("goes into the built host page right after its character set", () => {
    const plugin = contentSecurityPolicyTag(ORIGINS);
    const transform = plugin.transformIndexHtml as (html: string) => string;
    const page = transform(`<html><head>\n    <meta charset="UTF-8" />\n    <script type="module" src="/a.js"></script></head></html>`);
    expect(page.indexOf('http-equiv="Content-Security-Policy"')).toBeGreaterThan(page.indexOf("charset"));
    expect(page.indexOf('http-equiv="Content-Security-Policy"')).toBeLessThan(page.indexOf("<script"));
    expect(plugin.apply).toBe("build");
    expect(() => transform("<html><head></head></html>")).toThrow(/charset/);
  });
});
