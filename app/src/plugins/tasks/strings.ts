// The texts of the Tasks panel.

/** The Tasks plugin's texts. */
export const strings = {
  name: "Tasks",
  description: "Vault-wide task-progress panel from GFM checkboxes.",
  panelTitle: "Tasks",
  showCommand: "Show Tasks",
  noTasks: "No tasks in this vault yet.",
  addStart: "Add ",
  addBox: "- [ ]",
  addEnd: " checkboxes to any note.",
  summary: (done: number, total: number) => `${done} / ${total} done`,
  percent: (percent: number) => `${percent}%`,
  active: "Active",
  remaining: (remaining: number, total: number) => `${remaining} of ${total} remaining`,
  allDone: "All tasks complete 🎉",
} as const;
