#pragma once
// The interface built with this program (generated at build time from the
// app's distribution folder by tools/embed_assets.mjs).

#include "orlumi/desktop/asset_table.hpp"

namespace orlumi::desktop {

/// The embedded interface: page, scripts, style sheet and the tanpura drone.
const AssetTable& embedded_assets();

}  // namespace orlumi::desktop
