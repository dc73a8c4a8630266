// What the image services offer and what a studio task starts from: the services the user can
// pick, each service's vocabularies, the gemini templates, the parameter set and its defaults, and
// how many reference images a service takes. The context drawer builds its tasks from these too.

export type ImageService = "gemini" | "gpt-image" | "qwen" | "z-image" | "seedream";

export interface ImageOption<V extends string | number = string> {
  value: V;
  label: string;
  description?: string;
}

// Only two are offered for new work; the other three arrive with tasks made elsewhere.
export const IMAGE_SERVICE_OPTIONS: readonly ImageOption<ImageService>[] = [
  { value: "gemini", label: "Gemini", description: "文生图、图编辑、多轮对话" },
  { value: "gpt-image", label: "GPT-Image", description: "提示词遵循最好，同端点支持文生图、多图参考、多轮迭代" },
];

export const SERVICE_LABELS: Record<ImageService, string> = {
  gemini: "Gemini",
  "gpt-image": "GPT-Image",
  qwen: "Qwen",
  "z-image": "Z-Image",
  seedream: "Seedream",
};

export function isImageService(value: unknown): value is ImageService {
  return typeof value === "string" && Object.prototype.hasOwnProperty.call(SERVICE_LABELS, value);
}

export const ASPECT_RATIOS = ["1:1", "16:9", "9:16", "4:3", "3:4", "2:3", "3:2"] as const;

export const RESOLUTIONS = ["1K", "2K", "4K"] as const;

export type ChatModelTier = "standard" | "enhanced" | "pro";

export interface ChatModelOption extends ImageOption {
  tier: ChatModelTier;
}

const STANDARD_CHAT_MODEL: ChatModelOption = {
  value: "gemini-2.5-flash-image",
  label: "标准",
  description: "速度最快，快速迭代",
  tier: "standard",
};

// The studio's single tasks choose between these two; chat sessions also offer the standard tier.
export const STUDIO_CHAT_MODELS: readonly ChatModelOption[] = [
  { value: "gemini-3.1-flash-image-preview", label: "增强", description: "速度快，画质好", tier: "enhanced" },
  { value: "gemini-3-pro-image-preview", label: "顶级", description: "最高画质，思考模式", tier: "pro" },
];

export const CHAT_SESSION_MODELS: readonly ChatModelOption[] = [STANDARD_CHAT_MODEL, ...STUDIO_CHAT_MODELS];

export const GPT_IMAGE_QUALITIES: readonly ImageOption[] = [
  { value: "low", label: "草图", description: "快速草稿，最省 token" },
  { value: "medium", label: "标准", description: "日常迭代的平衡档" },
  { value: "high", label: "顶级", description: "终稿级画质与文字渲染" },
];

export const GPT_IMAGE_OUTPUT_FORMATS: readonly ImageOption[] = [
  { value: "png", label: "PNG", description: "无损，默认" },
  { value: "jpeg", label: "JPEG", description: "体积小，适合电商主图" },
  { value: "webp", label: "WebP", description: "压缩比高，现代浏览器" },
];

export const GPT_IMAGE_BACKGROUNDS: readonly ImageOption[] = [
  { value: "auto", label: "自动", description: "跟随 prompt 描述" },
  { value: "opaque", label: "不透明", description: "强制不透明底色" },
];

export const GPT_IMAGE_COPY_MAX = 200;

export const QWEN_MODELS: readonly ImageOption[] = [
  { value: "qwen-image-edit-max", label: "Max (最强)" },
  { value: "qwen-image-edit-plus", label: "Plus (平衡)" },
];

export const QWEN_SIZES: readonly ImageOption[] = ["1024*1024", "1536*1536", "1024*1536", "1536*1024", "1080*1920", "1920*1080"].map(
  (value) => ({ value, label: value.replace("*", "×") }),
);

export const QWEN_COUNTS: readonly ImageOption<number>[] = [1, 2, 4, 6].map((value) => ({ value, label: `${value}张` }));

export const Z_IMAGE_QUALITIES: readonly ImageOption[] = [
  { value: "1024", label: "标准", description: "1024" },
  { value: "1280", label: "高清", description: "1280" },
  { value: "1536", label: "超清", description: "1536" },
];

export interface SeedreamModelOption extends ImageOption {
  sizes: readonly string[];
  supportsOutputFormat: boolean;
  supportsWebSearch: boolean;
}

export const SEEDREAM_MODELS: readonly SeedreamModelOption[] = [
  {
    value: "doubao-seedream-5-0-260128",
    label: "5.0 lite",
    description: "最新，2K-3K，png/jpeg，联网搜索",
    sizes: ["2K", "3K"],
    supportsOutputFormat: true,
    supportsWebSearch: true,
  },
  {
    value: "doubao-seedream-4-5-251128",
    label: "4.5",
    description: "稳定，2K-4K，jpeg",
    sizes: ["2K", "4K"],
    supportsOutputFormat: false,
    supportsWebSearch: false,
  },
];

export const SEEDREAM_MAX_IMAGES: readonly number[] = [2, 4, 6, 8];

// The prompt of the services that render text in the image is held to this many characters.
export const TEXT_RENDERING_PROMPT_MAX = 800;

export interface ImageTemplate {
  value: string;
  label: string;
  // Sent as the system instruction of gemini tasks.
  instruction: string;
}

export const IMAGE_TEMPLATES: readonly ImageTemplate[] = [
  {
    value: "default",
    label: "默认通用",
    instruction:
      "You are an expert image-generation engine. You must ALWAYS produce an image. Interpret all user input as visual directives. Describe scenes narratively — never reduce prompts to keyword lists.",
  },
  {
    value: "fashion",
    label: "时尚产品",
    instruction: "You are a professional fashion photographer and creative director. You must ALWAYS produce a commercial-grade fashion image.",
  },
  {
    value: "moodboard",
    label: "产品拼贴",
    instruction: "You are an expert visual merchandiser and product stylist. You must ALWAYS produce a professional product collage image.",
  },
  {
    value: "keepFace",
    label: "人脸保持",
    instruction: "You are an expert portrait and fashion editor. You must ALWAYS produce an image while preserving the person's complete identity.",
  },
  {
    value: "highQuality",
    label: "商业交付级",
    instruction: "You are a world-class commercial photographer producing print-ready imagery. This output will be used for commercial purposes.",
  },
  {
    value: "productWhiteBG",
    label: "产品白底图",
    instruction: "You are a professional product photographer. Generate clean e-commerce product images with pure white background.",
  },
  { value: "lifestyle", label: "生活方式", instruction: "You are a lifestyle photographer creating aspirational product-in-context images." },
  { value: "socialMedia", label: "社媒素材", instruction: "You are a social media content creator specializing in scroll-stopping visuals." },
];

export const templateOf = (value: string): ImageTemplate | undefined => IMAGE_TEMPLATES.find((template) => template.value === value);

export interface ImageGenerationParams {
  prompt: string;
  aspectRatio: string;
  inputImages: string[];
  resolution: string;
  template: string;
  chatModel: string;
  systemInstruction: string;
  qwenModel: string;
  qwenSize: string;
  qwenN: number;
  negativePrompt: string;
  promptExtend: boolean;
  quality: string;
  zImagePromptExtend: boolean;
  seedreamModel: string;
  seedreamSize: string;
  seedreamOutputFormat: string;
  seedreamWebSearch: boolean;
  seedreamPromptMode: string;
  seedreamSequential: boolean;
  seedreamMaxImages: number;
  gptImageQuality: string;
  gptImageOutputFormat: string;
  gptImageOutputCompression: number;
  gptImageBackground: string;
  gptImageMask: string;
  gptImageCopy: string;
}

export const DEFAULT_IMAGE_PARAMS: Readonly<ImageGenerationParams> = Object.freeze({
  prompt: "",
  aspectRatio: "1:1",
  inputImages: [],
  resolution: "2K",
  template: "default",
  chatModel: "gemini-3.1-flash-image-preview",
  systemInstruction: "",
  qwenModel: "qwen-image-edit-max",
  qwenSize: "1024*1024",
  qwenN: 1,
  negativePrompt: "",
  promptExtend: true,
  quality: "1280",
  zImagePromptExtend: false,
  seedreamModel: "doubao-seedream-5-0-260128",
  seedreamSize: "2K",
  seedreamOutputFormat: "png",
  seedreamWebSearch: false,
  seedreamPromptMode: "standard",
  seedreamSequential: false,
  seedreamMaxImages: 4,
  gptImageQuality: "high",
  gptImageOutputFormat: "png",
  gptImageOutputCompression: 85,
  gptImageBackground: "auto",
  gptImageMask: "",
  gptImageCopy: "",
});

const REFERENCE_LIMITS: Partial<Record<string, number>> = { gemini: 5, seedream: 14, "gpt-image": 5 };
const OTHER_REFERENCE_LIMIT = 3;

// How many reference images a task of the service may carry (qwen needs at least one of its
// three; z-image takes none, which the studio shows by not offering the section).
export function referenceImageLimit(service: string): number {
  return REFERENCE_LIMITS[service] ?? OTHER_REFERENCE_LIMIT;
}

// Services whose editor offers reference images.
export const SERVICES_WITH_REFERENCES: readonly ImageService[] = ["gemini", "qwen", "seedream", "gpt-image"];

// Services with a chat-edit session on the image proxy.
export const CHAT_SERVICES: readonly ImageService[] = ["gemini", "gpt-image"];
