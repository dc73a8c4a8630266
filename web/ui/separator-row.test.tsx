import { render } from "@testing-library/react";
import { expect, it } from "vitest";

import { SeparatorRow } from "./separator-row";

it("puts one separator between the facts that render, none for the empty ones", () => {
  const { container } = render(
    <SeparatorRow>
      {null}
      小红书
      {""}
      {false}
      <span>3 天前</span>
      {undefined}
    </SeparatorRow>,
  );
  expect(container.textContent).toBe("小红书·3 天前");
});
