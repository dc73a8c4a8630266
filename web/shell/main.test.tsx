import { expect, it, vi } from "vitest";

const order: string[] = [];

vi.mock("../lib/update-check", () => ({ scheduleSilentUpdateCheck: () => order.push("update check scheduled") }));
vi.mock("react-dom/client", () => ({
  createRoot: (element: Element) => ({ render: () => order.push(`rendered into #${element.id}`) }),
}));
vi.mock("./app", () => ({ App: () => null }));

it("schedules the update check before the first render, into #root", async () => {
  document.body.innerHTML = '<div id="root"></div>';
  await import("./main");
  expect(order).toEqual(["update check scheduled", "rendered into #root"]);
});
