// The wizard against the cloud backend and memory service stand-ins, from the first category to
// the hand-over to keyword research.
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { MemoryRouter, Route, Routes, useLocation, useNavigationType } from "react-router";

import { profileExtraction } from "../../tests/fakes/cloud-backend.mjs";
import { useMemoryStandIn } from "../lib/testing/memory-stand-in";
import { useSignedInCloud } from "../lib/testing/signed-in-cloud";
import { OnboardingProfile } from "./onboarding-profile";
import { EXTRACTING_LINE_MS } from "./status-views";

vi.mock("../lib/shell", async (importOriginal) => ({ ...(await importOriginal<typeof import("../lib/shell")>()), isDesktopShell: () => false }));

const cloud = useSignedInCloud();
const memory = useMemoryStandIn();

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

function Research() {
  const location = useLocation();
  return (
    <output data-testid="research">
      {useNavigationType()} {JSON.stringify(location.state)}
    </output>
  );
}

function open() {
  render(
    <MemoryRouter initialEntries={["/onboarding/profile"]}>
      <Routes>
        <Route path="/onboarding/profile" element={<OnboardingProfile />} />
        <Route path="/research/keywords" element={<Research />} />
      </Routes>
    </MemoryRouter>,
  );
}

const button = (name: string) => screen.getByRole("button", { name });
const heading = () => screen.getByRole("heading", { level: 1 }).textContent;
const currentStep = () => within(screen.getByRole("list", { name: "步骤" })).getAllByRole("listitem").map((step) => step.getAttribute("data-state"));
const nameBox = () => screen.getByPlaceholderText<HTMLInputElement>("例：云南小包团 / XX 古法面霜 / 30 天写作训练营");
const descriptionBox = () => screen.getByRole<HTMLTextAreaElement>("textbox", { name: "补充描述 · 选填" });
const pick = (group: string, option: string) => fireEvent.click(within(screen.getByRole("radiogroup", { name: group })).getByRole("radio", { name: option }));

function describeLocal(name = "巷子咖啡") {
  fireEvent.click(button("本地服务"));
  fireEvent.change(nameBox(), { target: { value: name } });
  fireEvent.change(screen.getByRole("textbox", { name: "主营业态" }), { target: { value: "精品咖啡" } });
  pick("门店规模", "单店");
  pick("客单价", "<50");
  pick("服务半径", "3km");
  pick("消费频次", "高频");
}

async function reachRefine(name = "巷子咖啡") {
  describeLocal(name);
  fireEvent.click(button("AI 帮我梳理"));
  await screen.findByText("Step · 03 — Refine");
}

describe("step 1", () => {
  it("shows the four categories in order and moves on with the one chosen", () => {
    open();
    expect(heading()).toBe("先定位　——　你在运营什么？");
    expect(currentStep()).toEqual(["current", "ahead", "ahead"]);
    const cards = within(screen.getByRole("list", { name: "业务大类" })).getAllByRole("button");
    expect(cards.map((card) => card.textContent)).toEqual([
      "01 / 04Physical Goods实物电商有 SKU、要发货化妆品 · 服饰 · 食品 · 家居",
      "02 / 04Local Service本地服务到店 / 到家消费餐饮 · 美容 · 健身 · 家政",
      "03 / 04Knowledge知识虚拟品数字下载 / 在线观看课程 · 模板 · 资料包 · 付费社群",
      "04 / 04Content & IP内容 IP博主 / 咨询 / 旅游体验自媒体 · 咨询顾问 · 小团游 · 研学",
    ]);
    fireEvent.click(cards[2]!);
    expect(heading()).toBe("再细说　——　用一段话告诉我。");
    expect(screen.getByText("已选").textContent).toBe("已选知识虚拟品");
    expect(currentStep()).toEqual(["done", "current", "ahead"]);
  });
});

describe("step 2", () => {
  it.each<[string, string, string, boolean, boolean]>([
    ["empty", "", "可留空", false, true],
    ["started", " 一家小店 ", "4 / 20+ 字", true, false],
    ["19 characters", "字".repeat(19), "19 / 20+ 字", true, false],
    ["20 characters", "字".repeat(20), "20 / 20+ 字", false, true],
  ])("a description %s: counter, hint and the AI button", (_case, description, counter, short, enabled) => {
    open();
    describeLocal();
    fireEvent.change(descriptionBox(), { target: { value: description } });
    expect(screen.getByTestId("description-counter").textContent).toBe(counter);
    expect(screen.queryByText("还差一点，再多描述几句吧") !== null).toBe(short);
    expect(button("AI 帮我梳理")).toHaveProperty("disabled", !enabled);
  });

  it("keeps the AI button off until every required question is answered", () => {
    open();
    fireEvent.click(button("知识虚拟品"));
    fireEvent.change(nameBox(), { target: { value: "30 天写作训练营" } });
    fireEvent.change(screen.getByRole("textbox", { name: "专业领域" }), { target: { value: "AI 写作" } });
    pick("客单价", "1k-5k");
    pick("产品阶段", "有主产品");
    expect(button("AI 帮我梳理")).toHaveProperty("disabled", true);
    const formats = within(screen.getByRole("group", { name: "交付形式 (可多选)" }));
    fireEvent.click(formats.getByRole("checkbox", { name: "训练营" }));
    expect(button("AI 帮我梳理")).toHaveProperty("disabled", false);
    fireEvent.click(formats.getByRole("checkbox", { name: "训练营" }));
    expect(button("AI 帮我梳理")).toHaveProperty("disabled", true);
  });

  it("puts an example into the description and focuses it", () => {
    open();
    fireEvent.click(button("内容 IP"));
    fireEvent.click(button("参考案例 03"));
    expect(descriptionBox().value).toBe("面向 25-35 岁城市女性的云南 7 日小包团，8 人以内精品团，「不赶路不进店不购物」。客单价 4800 元。");
    expect(document.activeElement).toBe(descriptionBox());
  });

  it.each<[string, string, string]>([
    ["the same category keeps the answers", "本地服务", "精品咖啡"],
    ["another category clears them", "内容 IP", ""],
  ])("going back and choosing %s", (_case, category, firstAnswer) => {
    open();
    describeLocal();
    fireEvent.click(button("返回选类"));
    expect(button("本地服务").getAttribute("aria-pressed")).toBe("true");
    fireEvent.click(button(category));
    expect(nameBox().value).toBe("巷子咖啡");
    expect(screen.getAllByRole<HTMLInputElement>("textbox")[1]!.value).toBe(firstAnswer);
  });
});

describe("asking the AI", () => {
  it("sends the trimmed name, the answers and the description, and cycles its lines meanwhile", async () => {
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
    cloud().script({ path: "/agent/profile/extract", delayMs: 400, body: { code: 200, success: true, data: profileExtraction({ name: "巷子咖啡" }) } });
    open();
    describeLocal("  巷子咖啡 ");
    fireEvent.change(descriptionBox(), { target: { value: "  坐落在巷子里的 20 平小咖啡馆，主打季节限定手冲  " } });
    fireEvent.click(button("AI 帮我梳理"));

    expect(screen.getByText("AI Working")).toBeTruthy();
    expect(screen.getByText("为「本地服务」定制你的运营画像")).toBeTruthy();
    const lines = [screen.getByRole("status").textContent];
    for (let i = 0; i < 4; i++) {
      act(() => vi.advanceTimersByTime(EXTRACTING_LINE_MS));
      lines.push(screen.getByRole("status").textContent);
    }
    expect(lines).toEqual(["正在理解你的描述…", "正在推断目标人群…", "正在梳理核心卖点…", "正在规划变现路径…", "正在理解你的描述…"]);

    await screen.findByText("Step · 03 — Refine");
    expect(cloud().requests.map((request) => request.body)).toEqual([
      {
        category: "local",
        name: "巷子咖啡",
        formData: { mainBusiness: "精品咖啡", storeScale: "single", priceRange: "<50", serviceRadius: "3km", frequency: "high" },
        description: "坐落在巷子里的 20 平小咖啡馆，主打季节限定手冲",
      },
    ]);
  });

  it("shows a failure with its message, and 重试 goes back to the answers", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    cloud().script({ path: "/agent/profile/extract", body: { code: 200, success: false, message: "今日额度已用完" } });
    open();
    describeLocal();
    fireEvent.click(button("AI 帮我梳理"));

    expect(await screen.findByRole("alert")).toHaveProperty("textContent", "今日额度已用完");
    expect(screen.getByText("Something Went Wrong")).toBeTruthy();
    expect(heading()).toBe("出了点问题");
    expect(currentStep()).toEqual(["current", "ahead", "ahead"]);
    fireEvent.click(button("重试"));
    expect(heading()).toBe("再细说　——　用一段话告诉我。");
    expect(nameBox().value).toBe("巷子咖啡");
    expect(within(screen.getByRole("radiogroup", { name: "消费频次" })).getByRole("radio", { name: "高频" }).getAttribute("aria-checked")).toBe("true");
  });
});

describe("step 3", () => {
  it("shows what the AI inferred, with badges by who can fill a gap in", async () => {
    open();
    await reachRefine();
    expect(heading()).toBe("再校对　——　这样对吗？");
    expect(screen.getByTestId("profile-chip").textContent).toBe("本地服务·巷子咖啡");
    const card = (title: string) => within(screen.getByRole("region", { name: title }));
    expect(card("一句话定位").getByText("巷子咖啡：面向细分人群的精品服务")).toBeTruthy();
    expect(card("结构化事实").getAllByRole("term").map((term) => term.textContent)).toEqual(["卖什么", "怎么卖", "规模/定位"]);
    expect(card("关键词需求种子").getByText("5 个 · 喂给下一步采集")).toBeTruthy();
    expect(card("可分析的切入点").getByText("2 个角度")).toBeTruthy();
    const missing = card("待补充的信息");
    expect(missing.getByText("4 项")).toBeTruthy();
    expect(missing.getAllByRole("listitem").map((entry) => entry.textContent)).toEqual([
      "表单可补复购周期用户多久会再买一次",
      "KFS 采集挖竞品价格带同类笔记里常见的价格",
      "自己想清楚差异化卖点你和别人最不一样的一点",
      "ask-finance渠道分成平台抽成与物流成本",
    ]);
  });

  it("shows the cloud's text as text", async () => {
    const markup = '<img src=x onerror="window.hacked=1">';
    cloud().script({
      path: "/agent/profile/extract",
      body: { code: 200, success: true, data: { ...profileExtraction({ name: "x" }), summary: markup, analysisAngles: [{ angle: markup, whyMatters: "<b>粗</b>" }] } },
    });
    open();
    await reachRefine();
    expect(screen.getAllByText(markup)).toHaveLength(2);
    expect(screen.getByText("<b>粗</b>")).toBeTruthy();
    expect(document.querySelector("main img, main b")).toBeNull();
  });

  it("edits the summary: cancel keeps it, an empty text keeps it, a new one is trimmed", async () => {
    open();
    await reachRefine();
    const summary = () => within(screen.getByRole("region", { name: "一句话定位" }));
    const edit = (text: string, confirm: "取消" | "确认") => {
      fireEvent.click(button("编辑一句话定位"));
      fireEvent.change(summary().getByRole("textbox"), { target: { value: text } });
      fireEvent.click(summary().getByRole("button", { name: confirm }));
      return summary().getByText(/./, { selector: "p" }).textContent;
    };
    expect(edit("不要了", "取消")).toBe("巷子咖啡：面向细分人群的精品服务");
    expect(edit("  ", "确认")).toBe("巷子咖啡：面向细分人群的精品服务");
    expect(edit("  巷子里的季节手冲  ", "确认")).toBe("巷子里的季节手冲");
  });

  it("edits a fact with Enter and Escape, one item at a time", async () => {
    open();
    await reachRefine();
    const facts = () => within(screen.getByRole("region", { name: "结构化事实" }));
    fireEvent.click(button("编辑怎么卖"));
    fireEvent.change(facts().getByRole("textbox", { name: "怎么卖" }), { target: { value: " 到店打卡 " } });
    fireEvent.keyDown(facts().getByRole("textbox", { name: "怎么卖" }), { key: "Enter" });
    expect(facts().getByText("到店打卡")).toBeTruthy();

    fireEvent.click(button("编辑卖什么"));
    fireEvent.change(facts().getByRole("textbox", { name: "卖什么" }), { target: { value: "不要" } });
    fireEvent.keyDown(facts().getByRole("textbox", { name: "卖什么" }), { key: "Escape" });
    expect(facts().getByText("巷子咖啡的核心产品")).toBeTruthy();

    fireEvent.click(button("编辑一句话定位"));
    fireEvent.click(button("编辑规模/定位"));
    expect(screen.getAllByRole("textbox").map((box) => box.getAttribute("aria-label"))).toEqual(["规模/定位", "添加关键词"]);
  });

  it("adds a new seed, leaves a repeat out and removes one", async () => {
    open();
    await reachRefine();
    const seeds = () => within(screen.getByRole("list", { name: "种子词" })).getAllByRole("listitem").map((seed) => seed.textContent);
    const input = screen.getByRole<HTMLInputElement>("textbox", { name: "添加关键词" });
    fireEvent.change(input, { target: { value: " 巷子咖啡推荐 " } });
    fireEvent.click(button("添加"));
    expect(input.value).toBe("");
    fireEvent.change(input, { target: { value: "手冲入门" } });
    fireEvent.keyDown(input, { key: "Enter" });
    fireEvent.click(button("移除 巷子咖啡价格"));
    expect(seeds()).toEqual(["巷子咖啡", "巷子咖啡推荐", "巷子咖啡攻略", "巷子咖啡避坑", "手冲入门"]);
    expect(screen.getByText("5 个 · 喂给下一步采集")).toBeTruthy();
  });

  it("返回修改 keeps the reading and the edits", async () => {
    open();
    await reachRefine();
    fireEvent.click(button("移除 巷子咖啡"));
    fireEvent.click(button("返回修改"));
    expect(heading()).toBe("再细说　——　用一段话告诉我。");
    fireEvent.click(button("AI 帮我梳理"));
    await screen.findByText("Step · 03 — Refine");
    // A second reading replaces the first.
    expect(screen.getByText("5 个 · 喂给下一步采集")).toBeTruthy();
  });
});

describe("finishing", () => {
  it("saves the profile and hands the first three seeds to keyword research", async () => {
    open();
    await reachRefine();
    fireEvent.click(button("完成设置，开始调研"));
    expect(screen.getByText("正在沉淀你的运营画像…")).toBeTruthy();
    expect(screen.getByText("即将带你去做第一次调研")).toBeTruthy();

    const research = await screen.findByTestId("research");
    expect(research.textContent).toBe('REPLACE {"autoSeeds":["巷子咖啡","巷子咖啡推荐","巷子咖啡攻略"]}');
    expect(JSON.parse(localStorage.getItem("tolvane_search_seeds")!)).toEqual(["巷子咖啡", "巷子咖啡推荐", "巷子咖啡攻略"]);
    expect(memory().state.snapshot().global).toMatchObject({
      profile: { subject: "**大类**：本地服务\n\n**名称**：巷子咖啡\n\n**摘要**：巷子咖啡：面向细分人群的精品服务" },
    });
  });

  it("a failed save shows the error, and 重试 returns to the corrected profile", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    await memory().fail({ path: "/api/global/preferences", status: 500, body: "disk full" });
    open();
    await reachRefine();
    fireEvent.click(button("移除 巷子咖啡"));
    fireEvent.click(button("完成设置，开始调研"));

    expect(await screen.findByRole("alert")).toHaveProperty("textContent", "memory-mcp /api/global/preferences 500: disk full");
    fireEvent.click(button("重试"));
    expect(heading()).toBe("再校对　——　这样对吗？");
    expect(screen.getByText("4 个 · 喂给下一步采集")).toBeTruthy();
    await waitFor(() => expect(memory().requests.filter((request) => request.method === "POST")).toHaveLength(4));
    expect(memory().state.snapshot().global).toMatchObject({ profile: expect.not.objectContaining({ subject: expect.anything() }) });
  });
});
