import { render } from "@testing-library/react";
import { Inbox } from "lucide-react";
import { expect, it } from "vitest";

import { EmptyState } from "./empty-state";

it.each([
  ["an icon component", Inbox],
  ["an icon element", <Inbox key="icon" />],
])("draws %s as its icon", (_what, icon) => {
  const { container } = render(<EmptyState icon={icon} title="没有消息" />);
  expect(container.querySelector("svg")).not.toBeNull();
});
