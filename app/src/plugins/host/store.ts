// The page's one plugin host, created by the start-up.

import { createSlot } from "../../lib";
import type { PluginHost } from "./host";

const slot = createSlot<PluginHost>("the plugin host");

/** The page's plugin host. */
export const currentHost = (): PluginHost => slot.get();

/** Records the page's plugin host; called once by the start-up. */
export const installHost = (host: PluginHost): void => slot.set(host);
