// Weekly growth: the mean weekly change over the last snapshots and the fans and interactions
// charts over all of them.
import type { WeeklySnapshot } from "../../../lib/xiaohongshu-api";
import { Section, StatCard } from "../../notes/board-parts";
import { bySnapshotWeek, numberOf, signed, weeklyGrowth } from "./blogger-figures";
import { GrowthChart } from "./growth-chart";

export function GrowthSection({ snapshots }: { snapshots: readonly WeeklySnapshot[] }) {
  const growth = weeklyGrowth(snapshots);
  if (!growth) {
    return (
      <Section title="增长趋势">
        <div className="flex flex-col items-center gap-1 py-6 text-center">
          <p className="text-sm text-muted-foreground">数据积累中，至少需要 2 周快照数据</p>
          <p className="text-xs text-muted-foreground">每次采集博主信息时自动记录快照</p>
        </div>
      </Section>
    );
  }
  const ordered = bySnapshotWeek(snapshots);
  const points = (pick: (snapshot: WeeklySnapshot) => unknown) => ordered.map((snapshot) => ({ week: String(snapshot.week_key ?? ""), value: numberOf(pick(snapshot)) }));
  return (
    <Section title="增长趋势">
      <div className="grid grid-cols-2 gap-3">
        <StatCard label={growth.fansLabel} value={signed(growth.fans)} />
        <StatCard label={growth.interactionsLabel} value={signed(growth.interactions)} />
      </div>
      <GrowthChart title="粉丝趋势" points={points((snapshot) => snapshot.fans)} color="hsl(var(--primary))" />
      <GrowthChart title="互动趋势" points={points((snapshot) => snapshot.interactions)} color="hsl(var(--signal-success))" />
    </Section>
  );
}
