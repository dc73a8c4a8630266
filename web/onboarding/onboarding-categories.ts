// The four business categories the wizard starts from, the quick questions of each and the
// example descriptions it offers. Option values are what the extraction receives; labels are
// what the user sees.
export type CategoryId = "physical" | "local" | "knowledge" | "content";

export interface QuestionOption {
  value: string;
  label: string;
}

export type QuickQuestion =
  | { key: string; label: string; type: "text"; required: true; placeholder: string }
  | { key: string; label: string; type: "radio"; required: true; options: QuestionOption[] }
  | { key: string; label: string; type: "multi"; required: boolean; options: QuestionOption[] };

export interface OnboardingCategory {
  id: CategoryId;
  name: string;
  english: string;
  blurb: string;
  examples: string;
  questions: QuickQuestion[];
  sampleDescriptions: string[];
}

// "value=label" pairs; a bare value is its own label.
function options(...entries: string[]): QuestionOption[] {
  return entries.map((entry) => {
    const split = entry.indexOf("=");
    return split < 0 ? { value: entry, label: entry } : { value: entry.slice(0, split), label: entry.slice(split + 1) };
  });
}

const text = (key: string, label: string, placeholder: string): QuickQuestion => ({ key, label, type: "text", required: true, placeholder });
const radio = (key: string, label: string, choices: QuestionOption[]): QuickQuestion => ({ key, label, type: "radio", required: true, options: choices });
const multi = (key: string, label: string, required: boolean, choices: QuestionOption[]): QuickQuestion => ({ key, label, type: "multi", required, options: choices });

export const onboardingCategories: readonly OnboardingCategory[] = [
  {
    id: "physical",
    name: "实物电商",
    english: "Physical Goods",
    blurb: "有 SKU、要发货",
    examples: "化妆品 · 服饰 · 食品 · 家居",
    questions: [
      text("mainCategory", "主营品类", "例：古法草本面霜 / 独立设计女装"),
      radio("skuCount", "SKU 数量", options("single=单品", "2-5=2-5 款", "6-15=6-15 款", "16+")),
      radio("priceRange", "客单价", options("<50", "50-200", "200-500", "500-1500", "1500+")),
      radio("supplyType", "供应链", options("brand=自有品牌", "self-factory=自有工厂", "dropship=一件代发", "designer=独立设计")),
      multi("channels", "已开通渠道 (可多选)", false, options("taobao=淘系", "xhs-shop=小红书商城", "douyin=抖音", "private=私域", "none=暂未上架")),
    ],
    sampleDescriptions: [
      "面向油皮敏感肌的古法草本面霜，主打「糊脸前最后一道救急护肤」。客单价 288-588 元，小红书种草引流到天猫旗舰店，核心人群是 25-35 岁一线城市白领女性。",
      "独立设计师女装品牌，主打小众通勤风，强调版型和面料。客单价 500-1200 元。",
    ],
  },
  {
    id: "local",
    name: "本地服务",
    english: "Local Service",
    blurb: "到店 / 到家消费",
    examples: "餐饮 · 美容 · 健身 · 家政",
    questions: [
      text("mainBusiness", "主营业态", "例：精品咖啡 / 日式瑜伽 / 医美"),
      radio("storeScale", "门店规模", options("single=单店", "2-5=2-5 店", "5+=5+ 店")),
      radio("priceRange", "客单价", options("<50", "50-150", "150-500", "500-2000", "2000+")),
      radio("serviceRadius", "服务半径", options("3km", "5km", "10km", "citywide=全城")),
      radio("frequency", "消费频次", options("high=高频", "mid=中频", "low=低频", "one-time=一次性")),
    ],
    sampleDescriptions: [
      "坐落在巷子里的 20 平小咖啡馆，主打季节限定手冲和在地面包。面向城市里追求仪式感的年轻白领，周末比工作日忙。",
      "精品瑜伽工作室，主打「每次限 8 人」的小班私教课，面向高强度工作后想要慢下来的都市女性。",
    ],
  },
  {
    id: "knowledge",
    name: "知识虚拟品",
    english: "Knowledge",
    blurb: "数字下载 / 在线观看",
    examples: "课程 · 模板 · 资料包 · 付费社群",
    questions: [
      text("expertise", "专业领域", "例：AI 写作 / 小红书运营 / 考公"),
      multi(
        "deliveryFormats",
        "交付形式 (可多选)",
        true,
        options("video-course=录播课", "live-course=直播课", "training-camp=训练营", "1v1=1v1 陪跑", "community=付费社群"),
      ),
      radio("priceRange", "客单价", options("<200", "200-1k", "1k-5k", "5k-2w", "2w+")),
      radio("stage", "产品阶段", options("no-product=还没产品", "lead-magnet=只有引流品", "main-product=有主产品", "mature=成熟体系")),
    ],
    sampleDescriptions: [
      "面向零基础想副业变现的年轻人的 30 天 AI 写作训练营，作业制 + 社群陪跑，结营能出可发布的作品集。客单 1299。",
      "给小红书新手博主的爆款拆解方法论付费社群，年费 599，每周拆一个爆款 + 直播点评学员账号。",
    ],
  },
  {
    id: "content",
    name: "内容 IP",
    english: "Content & IP",
    blurb: "博主 / 咨询 / 旅游体验",
    examples: "自媒体 · 咨询顾问 · 小团游 · 研学",
    questions: [
      text("niche", "账号方向", "例：办公室穿搭 / 云南深度游 / 理财科普"),
      radio("fanLevel", "粉丝量级", options("<1k", "1k-1w", "1w-10w", "10w+")),
      multi("monetization", "变现方式 (可多选)", false, options("none=暂无变现", "ads=品牌广告", "commerce=带货", "knowledge=知识付费", "private=私域转化")),
      radio("contentType", "主要内容形式", options("image=图文", "video=视频", "mixed=混合")),
    ],
    sampleDescriptions: [
      "专注办公室穿搭的小红书博主，面向 25-32 岁职场女性，内容主打「不贵但很高级」，2w 粉准备开始接广。",
      "帮买房业主避坑装修的独立设计顾问，通过小红书分享真实改造案例引流，单次咨询 999 元。",
      "面向 25-35 岁城市女性的云南 7 日小包团，8 人以内精品团，「不赶路不进店不购物」。客单价 4800 元。",
    ],
  },
];

export function categoryOf(id: CategoryId | null): OnboardingCategory | undefined {
  return onboardingCategories.find((category) => category.id === id);
}
