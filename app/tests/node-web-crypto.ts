// The page's code reaches Web Crypto through the global `crypto`, as browsers
// and the web view give it. Node 18 (Debian 12's) has it only as the
// `webcrypto` export of node:crypto; newer Node has the global as well.

import { webcrypto } from "node:crypto";

if (globalThis.crypto === undefined) {
  Object.defineProperty(globalThis, "crypto", { value: webcrypto, configurable: true, writable: true });
}
