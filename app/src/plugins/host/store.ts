// The page's one plugin host, created by the start-up.

import type { PluginHost } from "./host";

let pageHost: PluginHost | undefined;

/** The page's plugin host. */
export function currentHost(): PluginHost {
  if (!pageHost) {
    throw new Error("the plugin host is not created yet");
  }
  return pageHost;
}

/** Records the page's plugin host; called once by the start-up. */
export function installHost(host: PluginHost): void {
  pageHost = host;
}
