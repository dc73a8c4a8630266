import { afterEach, describe, expect, it, vi } from "vitest";
import { navigateTo, setNavigator } from "./navigation";

afterEach(() => {
  setNavigator(null);
  window.history.replaceState(null, "", "/");
});

describe("navigateTo", () => {
  it("uses the router's navigate function once one is registered", () => {
    const navigate = vi.fn();
    setNavigator(navigate);
    navigateTo("/login");
    expect(navigate).toHaveBeenCalledWith("/login");
    expect(window.location.pathname).toBe("/");
  });

  it("without one, pushes the path into the history and tells a history router", () => {
    const heard: string[] = [];
    const onPop = () => heard.push(window.location.pathname);
    window.addEventListener("popstate", onPop);
    const before = window.history.length;
    navigateTo("/login");
    window.removeEventListener("popstate", onPop);
    expect([window.location.pathname, window.location.hash]).toEqual(["/login", ""]);
    expect(window.history.length).toBe(before + 1);
    expect(heard).toEqual(["/login"]);
  });

  it("falls back to the history again once the router is gone", () => {
    const navigate = vi.fn();
    setNavigator(navigate);
    setNavigator(null);
    navigateTo("/register");
    expect(navigate).not.toHaveBeenCalled();
    expect(window.location.pathname).toBe("/register");
  });
});
