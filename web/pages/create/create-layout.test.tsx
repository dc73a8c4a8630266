// The "做内容" frame: the path picks the tab, the chat fills the area, the other tabs get the
// header with the two tab buttons, and the pages below get the agents.
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { MemoryRouter, Route, Routes, useLocation } from "react-router";

import type { AgentRole } from "../../domain/agent-role";
import { MainContextProvider, type MainContextValue } from "../../domain/main-context";
import { CreateLayout, createTabOf, useCreateOutletContext } from "./create-layout";

afterEach(cleanup);

const agents = [{ id: "writer", name: "文案助手" }] as AgentRole[];

function Child({ name }: { name: string }) {
  const context = useCreateOutletContext();
  const { pathname } = useLocation();
  return (
    <p data-testid="child">
      {name}:{context.agents.map((agent) => agent.id).join(",")}:{pathname}
    </p>
  );
}

function open(path: string) {
  render(
    <MainContextProvider value={{ agents } as MainContextValue}>
      <MemoryRouter initialEntries={[path]}>
        <Routes>
          <Route path="/create" element={<CreateLayout />}>
            <Route path="chat" element={<Child name="chat" />} />
            <Route path="drafts" element={<Child name="drafts" />} />
          </Route>
        </Routes>
      </MemoryRouter>
    </MainContextProvider>,
  );
}

const header = () => screen.queryByRole("heading", { name: "做内容" });

describe("createTabOf", () => {
  it.each([
    ["/create", "chat"],
    ["/create/", "chat"],
    ["/create/chat", "chat"],
    ["/create/drafts", "drafts"],
    ["/create/drafts/", "drafts"],
    ["/create/other", "other"],
  ])("%s is the %s tab", (path, tab) => {
    expect(createTabOf(path)).toBe(tab);
  });
});

describe("CreateLayout", () => {
  it("lets the chat fill the area without a header", () => {
    open("/create/chat");
    expect(header()).toBeNull();
    expect(screen.queryByRole("button", { name: "草稿箱" })).toBeNull();
    expect(screen.getByTestId("child").textContent).toBe("chat:writer:/create/chat");
  });

  it("shows the header and both tabs on the drafts tab", () => {
    open("/create/drafts");
    expect(header()).not.toBeNull();
    expect(screen.getByText("AI 辅助创作与发布")).toBeTruthy();
    const tabs = screen.getAllByRole("button");
    expect(tabs.map((tab) => [tab.textContent, tab.getAttribute("aria-current")])).toEqual([
      ["AI 创作", null],
      ["草稿箱", "page"],
    ]);
    expect(screen.getByTestId("child").textContent).toBe("drafts:writer:/create/drafts");
  });

  it("goes to the chat by its tab button, and the header goes", () => {
    open("/create/drafts");
    fireEvent.click(screen.getByRole("button", { name: "AI 创作" }));
    expect(screen.getByTestId("child").textContent).toBe("chat:writer:/create/chat");
    expect(header()).toBeNull();
  });
});
