/*
 * Fills in the one context value from constants, with the window options not named here keeping
 * the defaults of their struct.
 */
#include "orlumi/desktop/app_context.hpp"

namespace orlumi::desktop {

AppContext app_context(const AssetTable& assets) {
  AppContext context;
  context.product_name = "Orlumi";
  context.version = "0.1.0";
  context.identifier = "com.orlumi.desktop";
  context.description = "Orlumi desktop shell: a window hosting the embedded notes and music interface";
  context.window.label = "main";
  context.window.url = "index.html";
  context.window.title = "Orlumi";
  context.window.width = 1000.0;
  context.window.height = 720.0;
  context.window.min_width = 640.0;
  context.window.min_height = 480.0;
  context.content_security_policy =
      "default-src 'self'; style-src 'self' 'unsafe-inline'; script-src 'self'; img-src 'self' data:; "
      "font-src 'self' data:; media-src 'self' blob:; worker-src 'self'";
  // Only the address is stored, so the table must outlive this context and every copy made of it.
  context.assets = &assets;
  return context;
}

}  // namespace orlumi::desktop
