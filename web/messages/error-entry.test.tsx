import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";

import { ErrorEntry } from "./error-entry";

afterEach(cleanup);

describe("ErrorEntry", () => {
  it.each([
    ["SEND_FAILED", "Error (SEND_FAILED)"],
    [undefined, "Error"],
    ["", "Error"],
  ])("code %j is headed %j above the message", (errorCode, heading) => {
    render(<ErrorEntry entry={{ type: "error", id: "e1", content: "连接断开", timestamp: 1, errorCode }} />);
    expect(screen.getByText(heading)).toBeTruthy();
    expect(screen.getByText("连接断开")).toBeTruthy();
  });
});
