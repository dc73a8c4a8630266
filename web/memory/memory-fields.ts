// The fields of the operating profile ("我的画像") and the operating assets ("运营资产"): keys as
// the memory service stores them, labels, and the placeholder each empty editor shows.

export type FieldGroup = "profile" | "preferences";

export interface MemoryField {
  group: FieldGroup;
  key: string;
  label: string;
  placeholder: string;
}

export type MemorySelection =
  | { kind: "field"; field: MemoryField }
  | { kind: "role"; roleId: string; roleName: string; roleIcon: string };

const lines = (...parts: string[]) => parts.join("\n");

export const PROFILE_FIELDS: MemoryField[] = [
  {
    group: "profile",
    key: "subject",
    label: "主体简介",
    placeholder: lines(
      "示例：",
      "",
      "大类：本地服务 / 旅游体验",
      "名称：云南小包团",
      "描述：面向 25-35 岁城市女性的 7 日小包团，8 人以内精品团，专注目的地慢玩和在地体验...",
    ),
  },
  {
    group: "profile",
    key: "audience",
    label: "目标人群",
    placeholder: lines("谁会购买这个服务/产品？", "", "- 年龄段 / 性别 / 城市线级", "- 收入 / 消费能力", "- 典型场景（为什么有这个需求）", "- 决策周期 / 决策依据"),
  },
  {
    group: "profile",
    key: "value-prop",
    label: "核心卖点",
    placeholder: lines("用户为什么选你而不是别人？", "", "- 独特之处（同类做不到的）", "- 解决的核心痛点", "- 证明（数据 / 案例 / 口碑）"),
  },
  {
    group: "profile",
    key: "monetization",
    label: "变现路径",
    placeholder: lines(
      "怎么让用户掏钱？",
      "",
      "- 变现模式（直卖 / 引流私域 / 带货 / 订阅 / 预约）",
      "- 客单价区间",
      "- 交付方式（发货 / 线上 / 到店 / 线下）",
      "- 复购 / 续费逻辑",
    ),
  },
  {
    group: "profile",
    key: "account-snapshot",
    label: "我的账号",
    placeholder: lines(
      "你账号现在的真实状态 (跟\"理想定位\"互补 — AI 给建议时会按你账号当前的体量/积累调档)。",
      "",
      "- 平台 + 账号名（如：小红书 @Quenna的旅行手记）",
      "- 粉丝量级 + 等级（如：5.2k 粉，普通号；12 万粉，蒲公英）",
      "- 累计笔记数 + 近 30 天发布频率（如：87 篇，近 30 天发了 6 篇）",
      "- 主页定位 / 一句话简介",
      "- 历史爆款（TOP 3，标题 + 大致互动数；让 AI 知道你过往什么内容跑通了）",
      "- 当前账号阶段（启动期 / 流量期 / 变现期 / 瓶颈期）",
      "",
      "不要写成\"理想中的账号\"——这里就写你账号现在长什么样。AI 会基于这个现状判断\"该追量还是该深耕\"、\"标题该激进还是该克制\"。",
    ),
  },
];

const SHELF_TABLE_HEAD = ["| 名称 | 品类 | 定价 | 备注 |", "|---|---|---|---|"];

export const PREFERENCE_FIELDS: MemoryField[] = [
  {
    group: "preferences",
    key: "keywords",
    label: "核心关键词",
    placeholder: lines("调研的起点词。每行一个或逗号分隔。", "", "例如：", "云南小包团", "大理私家团", "丽江民宿推荐"),
  },
  { group: "preferences", key: "content-style", label: "内容风格", placeholder: "笔记风格偏好 / 不用的表达 / 标杆账号的调性..." },
  {
    group: "preferences",
    key: "competitors",
    label: "对标账号",
    placeholder: lines("要持续观察的同行账号。", "", "- 账号名 / ID", "- 为什么对标（选题 / 人设 / 变现）"),
  },
  {
    group: "preferences",
    key: "proof-points",
    label: "证据与案例",
    placeholder: lines("做内容时可以复用的素材。", "", "- 用户好评 / 案例", "- 数据（转化率 / 口碑）", "- 对比证据（前 vs 后 / 我 vs 同行）"),
  },
  {
    group: "preferences",
    key: "shelf",
    label: "推广项",
    placeholder: lines(
      "你当前在推什么产品/服务/方案？用 Markdown 表格填，所有智能体做选题、对标、复刻、归因时都会读这张表。",
      "",
      ...SHELF_TABLE_HEAD,
      "|   |   |   |   |",
      "",
      "示例（电商商家）：",
      "",
      ...SHELF_TABLE_HEAD,
      "| Quenna·500ml 经典款 | 饮料 / 椰子水 | ¥9.9 | 主推，适合单人 |",
      "| Quenna·1L 家庭装 | 饮料 / 椰子水 | ¥19.9 | 家庭场景 |",
      "",
      "示例（KOL / 内容博主 / 服务商）：",
      "",
      ...SHELF_TABLE_HEAD,
      "| 7 日精品小包团 | 旅游 / 云南 | ¥4800 | 主推，私域成单 |",
      "| 一对一咨询 | 知识付费 | ¥499/h | 复购品 |",
      "",
      "新增/下架时直接改这张表。字段不够可自己加列（如「链接」「库存」）。",
    ),
  },
];

export const ACCOUNT_SNAPSHOT_KEY = "account-snapshot";

export function fieldHint(key: string): string {
  return key === ACCOUNT_SNAPSHOT_KEY
    ? "AI 通过 my_account / get_my_profile 工具自动拿当前激活账号的实时数据 · 这里写工具拿不到的运营备注 (调性 / 目标 / 阶段计划)"
    : "所有智能体都会自动读取这里的内容作为上下文 · 支持 Markdown";
}

// Two selections name the same item when they are the same field or the same role.
export function selectionId(selection: MemorySelection | null): string {
  if (!selection) return "";
  return selection.kind === "field" ? `${selection.field.group}:${selection.field.key}` : `role:${selection.roleId}`;
}
