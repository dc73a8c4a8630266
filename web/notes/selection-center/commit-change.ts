// A change to the user's operating records that waits for the user's yes, and how its parts read.
export type CommitKind = "create" | "update" | "delete" | "link";

export interface CommitTarget {
  entity: string;
  entityId?: string | number;
  field?: string;
}

export interface CommitChange {
  kind: CommitKind;
  target: CommitTarget;
  before?: unknown;
  after?: unknown;
  rationale?: string;
  source: { kind: string; label: string; sourceId?: string | number };
  cascade?: CommitChange[];
}

export const commitKindLabels: Record<CommitKind, string> = {
  create: "新增",
  update: "更新",
  delete: "删除",
  link: "关联",
};

export function commitTargetText({ entity, entityId, field }: CommitTarget): string {
  return `@${entity}${entityId !== undefined && entityId !== "" ? `#${entityId}` : ""}${field ? `.${field}` : ""}`;
}

export function commitValueText(value: unknown): string {
  if (value === undefined || value === null) return "(空)";
  if (typeof value === "string") return value;
  if (typeof value === "number" || typeof value === "boolean") return String(value);
  if (Array.isArray(value) && value.every((item) => typeof item === "string")) return value.join(" · ");
  return JSON.stringify(value, null, 2);
}

/** The values a change row shows, each with its caption where there are two. */
export function commitValues(change: Pick<CommitChange, "kind" | "before" | "after">): { caption?: string; value: unknown }[] {
  switch (change.kind) {
    case "delete":
      return [{ value: change.before }];
    case "create":
    case "link":
      return [{ value: change.after }];
    case "update":
      return [
        { caption: "当前", value: change.before },
        { caption: "改为", value: change.after },
      ];
  }
}
