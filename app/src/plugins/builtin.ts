// The plugins the page loads at start, in load order. Each plugin lives in its
// own folder beside this file and is added here when it exists.

import { assistantPlugin } from "./assistant";
import { backlinksPlugin } from "./backlinks";
import { dailyNotesPlugin } from "./daily";
import { graphViewPlugin } from "./graph";
import type { Plugin } from "./host";
import { carnaticPlugin } from "./studio";
import { tasksPlugin } from "./tasks";

/** Every plugin of the page, in load order. */
export const builtinPlugins: readonly Plugin[] = [
  tasksPlugin,
  backlinksPlugin,
  dailyNotesPlugin,
  graphViewPlugin,
  carnaticPlugin,
  assistantPlugin,
];
