// Images imported by the shell's code become file paths in the build.

declare module "*.png" {
  /** The image's path in the build, relative to the importing script. */
  const path: string;
  export default path;
}
