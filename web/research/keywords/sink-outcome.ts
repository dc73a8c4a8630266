// The toast after topics were sunk into the selection center.
export interface SinkOutcome {
  ok: number;
  failed: number;
}

export function sinkToast({ ok, failed }: SinkOutcome): { message: string; tone: "success" | "error" | "warn" } {
  if (failed === 0) return { message: `沉淀完成 · ${ok} 条`, tone: "success" };
  if (ok === 0) return { message: `沉淀失败 · ${failed} 条`, tone: "error" };
  return { message: `沉淀完成 · ${ok} 条 · 失败 ${failed} 条`, tone: "warn" };
}
