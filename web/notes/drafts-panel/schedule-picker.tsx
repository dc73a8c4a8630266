import { useState } from "react";

import { Button } from "../../ui/button";
import { Input } from "../../ui/input";
import { earliestScheduleValue, scheduleAtFromInput } from "./schedule-time";

export interface SchedulePickerProps {
  onConfirm: (scheduleAt: string) => Promise<unknown>;
  onCancel: () => void;
}

/** A local date and time, no earlier than ten minutes from now. */
export function SchedulePicker({ onConfirm, onCancel }: SchedulePickerProps) {
  const [value, setValue] = useState("");
  const [busy, setBusy] = useState(false);
  const min = earliestScheduleValue(Date.now());
  const scheduleAt = scheduleAtFromInput(value, Date.now());

  const confirm = async () => {
    if (!scheduleAt) return;
    setBusy(true);
    try {
      await onConfirm(scheduleAt);
    } finally {
      setBusy(false);
    }
    onCancel();
  };

  return (
    <div className="flex flex-wrap items-center gap-2 rounded-md border bg-muted/30 p-2">
      <Input type="datetime-local" aria-label="定时发布时间" className="h-8 w-auto" min={min} value={value} onChange={(event) => setValue(event.target.value)} />
      <Button size="sm" disabled={!scheduleAt || busy} onClick={() => void confirm()}>
        {busy ? "设置中..." : "确定"}
      </Button>
      <Button size="sm" variant="ghost" onClick={onCancel}>
        取消
      </Button>
      {value !== "" && !scheduleAt && <span className="text-xs text-danger">最早可选 10 分钟后</span>}
    </div>
  );
}
