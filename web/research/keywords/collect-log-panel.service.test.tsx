// The live log panel on the data service's suggestion log stream.
import { act, cleanup, render, screen, within } from "@testing-library/react";
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from "vitest";

import { getCollectLogsUrl } from "../../lib/xiaohongshu-api";
import { FetchEventSource } from "../../lib/xiaohongshu-api/test-support/event-source";
import { eventually, useFakeService } from "../../lib/xiaohongshu-api/test-support/fake-service";
import { CollectLogPanel, type CollectLogPanelProps } from "./collect-log-panel";
import { useKeywordSuggestStore } from "./keyword-suggest-store";

vi.mock("../../lib/shell", () => import("../../lib/xiaohongshu-api/test-support/service-target"));
vi.mock("../../lib/build-env", async (importOriginal) => {
  const { buildEnv } = await importOriginal<typeof import("../../lib/build-env")>();
  const target = await import("../../lib/xiaohongshu-api/test-support/service-target");
  return { buildEnv: { ...buildEnv, get localServiceUrl() { return target.buildEnv.localServiceUrl; } } };
});

const service = useFakeService();
beforeAll(() => vi.stubGlobal("EventSource", FetchEventSource));
afterAll(() => vi.unstubAllGlobals());
afterEach(async () => {
  cleanup();
  await open(0);
});

const open = (count: number) => eventually(() => service.control.streams()["suggestion-logs"] === count, `${count} open log streams`);
const send = (data: unknown) => service.control.stream("suggestion-logs", { data });

function panel(props: Partial<CollectLogPanelProps> = {}) {
  const callbacks = { onTotalChange: vi.fn(), onPhaseChange: vi.fn(), onHighFreq: vi.fn(), onWordsChange: vi.fn() };
  const view = render(<CollectLogPanel logsUrl={getCollectLogsUrl()} active keyword="露营" {...callbacks} {...props} />);
  return { ...callbacks, view };
}

describe("CollectLogPanel", () => {
  it("shows and reports what the stream says", async () => {
    const { onTotalChange, onPhaseChange, onHighFreq, onWordsChange } = panel();
    await open(1);
    expect(screen.getByText("正在挖掘「露营」的用户需求")).toBeTruthy();
    expect(screen.getByTestId("collect-log-stage").textContent).toBe("准备中");

    send({ text: "Phase 1 字母汤扩展「露营」…" });
    send({ text: "第 1 层", data: { words: ["露营装备", "露营<b>攻略</b>", "露营装备"], new: 2, total: 2, highFreqTop10: [["装备", 2]] } });
    send({ text: "Phase 2 多层递归挖掘，共 3 层…" });
    await eventually(() => onWordsChange.mock.calls.length > 0 && onPhaseChange.mock.calls.length === 2, "the words and both stages");
    // The panel redraws at most every 100 ms, after it has told its owner.
    await eventually(() => screen.getByTestId("collect-log-stage").textContent === "正在深度挖掘", "the second stage drawn");

    expect(onPhaseChange.mock.calls).toEqual([["广度扫描"], ["深度挖掘"]]);
    expect(onWordsChange).toHaveBeenLastCalledWith(["露营装备", "露营<b>攻略</b>"]);
    expect(onTotalChange).toHaveBeenLastCalledWith(2);
    expect(onHighFreq).toHaveBeenLastCalledWith([{ word: "装备", count: 2 }]);
    expect(screen.getByTestId("collect-log-stage").textContent).toBe("正在深度挖掘");
    expect(screen.getByTestId("collect-log-total").dataset.total).toBe("2");
    expect(within(screen.getByTestId("collect-log-ticker")).getAllByRole("listitem").map((item) => item.textContent)).toEqual(["露营装备", "露营<b>攻略</b>"]);
    expect(screen.getByTestId("collect-log-ticker").querySelector("b")).toBeNull();
    expect([screen.getByTestId("collect-log-new-per-step").textContent, screen.getByTestId("collect-log-duplicate-rate").textContent]).toEqual(["2.0", "33%"]);
    expect(within(screen.getByTestId("collect-log-high-freq")).getByText("装备")).toBeTruthy();
  });

  it("shows the stage line a collection sent before the panel listened", async () => {
    // Slow levels: the collection is still running when the panel comes.
    service.control.switches({ stepMs: 200 });
    const collecting = useKeywordSuggestStore.getState().startCollect("露营");
    await eventually(() => useKeywordSuggestStore.getState().phase === "collecting", "the collection started");
    await open(1);
    // The service has taken the request and sent its first stage line by the time it logs it.
    for (let i = 0; i < 200 && (await service.control.requests({ method: "POST", path: "/v1/suggestions/collect-full" })).length === 0; i++) await new Promise((resolve) => setTimeout(resolve, 10));

    const { onPhaseChange } = panel();
    await eventually(() => screen.getByTestId("collect-log-stage").textContent === "正在深度挖掘", "the early stage drawn");
    expect(onPhaseChange.mock.calls).toEqual([["深度挖掘"]]);
    expect(service.control.streams()["suggestion-logs"]).toBe(1);

    await useKeywordSuggestStore.getState().stopCollect();
    await collecting;
    act(() => cleanup());
    await open(0);
  }, 20_000);

  it("holds one stream while active and closes it when inactive or gone", async () => {
    const { view } = panel();
    await open(1);
    view.rerender(<CollectLogPanel logsUrl={getCollectLogsUrl()} active={false} keyword="露营" />);
    await open(0);
    view.rerender(<CollectLogPanel logsUrl={getCollectLogsUrl()} active keyword="露营" />);
    await open(1);
    act(() => view.unmount());
    await open(0);
  });
});
