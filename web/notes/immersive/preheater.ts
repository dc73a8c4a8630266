// Makes the draft's pictures and the benchmark covers ready for the agent ahead of the first
// message: each address not yet in the immersive cache is prepared once. One run at a time; a
// change asked for during a run is taken up as soon as the run ends.
import type { ImageHandlerResult } from "../../chat";
import type { ImmersiveImage } from "../../domain/images/image-generation-store";

export interface PreheatDeps {
  prepare(addresses: string[]): Promise<ImageHandlerResult>;
  cached(address: string): boolean;
  store(image: ImmersiveImage): void;
  logFailure(error: unknown): void;
}

export class Preheater {
  private finishedKey: string | null = null;
  private wanted: { key: string; addresses: string[] } | null = null;
  private running: Promise<void> | null = null;

  constructor(private readonly deps: PreheatDeps) {}

  // Resolves when the run this request joined has ended.
  request(addresses: readonly string[]): Promise<void> {
    this.wanted = { key: addresses.join("|"), addresses: [...new Set(addresses)] };
    this.running ??= this.run().finally(() => (this.running = null));
    return this.running;
  }

  private async run() {
    for (let wanted = this.wanted; wanted && wanted.key !== this.finishedKey; wanted = this.wanted) {
      const missing = wanted.addresses.filter((address) => address !== "" && !this.deps.cached(address));
      if (missing.length > 0) await this.prepare(missing);
      this.finishedKey = wanted.key;
    }
  }

  private async prepare(addresses: string[]) {
    try {
      const result = await this.deps.prepare(addresses);
      if (!result.success) throw new Error(result.error);
      for (const image of result.images) {
        const metadata = typeof image.metadata === "object" && image.metadata !== null ? (image.metadata as Record<string, unknown>) : {};
        this.deps.store({ url: image.url, path: image.path, source: image.source, metadata });
      }
    } catch (error) {
      this.deps.logFailure(error);
    }
  }
}
