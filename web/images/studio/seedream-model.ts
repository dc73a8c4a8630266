// Choosing another seedream model keeps only the settings that model offers.
import { SEEDREAM_MODELS, type ImageGenerationParams } from "./image-options";

type SeedreamFields = Pick<ImageGenerationParams, "seedreamModel" | "seedreamSize" | "seedreamWebSearch" | "seedreamOutputFormat">;

export function seedreamModelPatch(params: ImageGenerationParams, model: string): Partial<SeedreamFields> {
  const option = SEEDREAM_MODELS.find((candidate) => candidate.value === model);
  if (!option) return { seedreamModel: model };
  return {
    seedreamModel: model,
    seedreamSize: option.sizes.includes(params.seedreamSize) ? params.seedreamSize : option.sizes[0],
    ...(option.supportsWebSearch ? {} : { seedreamWebSearch: false }),
    ...(option.supportsOutputFormat ? {} : { seedreamOutputFormat: "jpeg" }),
  };
}
