// The plugins of the page.

export { builtinPlugins } from "./builtin";
