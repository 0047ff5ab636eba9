// The plugins of the page.

import "./plugins.css";

export { builtinPlugins } from "./builtin";
export { gridExportCss } from "./studio";
