// The list's groups: tasks still running, and tasks that ended without anything to show, which
// includes a "completed" task that came back without images (it would otherwise be in no group).
import type { ImageTask } from "../../domain/images/image-tasks";

export interface TaskGroups {
  generating: ImageTask[];
  failed: ImageTask[];
}

export function groupTasks(tasks: readonly ImageTask[]): TaskGroups {
  const groups: TaskGroups = { generating: [], failed: [] };
  for (const task of tasks) {
    if (task.status === "generating") groups.generating.push(task);
    else if (task.status === "error" || task.images.length === 0) groups.failed.push(task);
  }
  return groups;
}
