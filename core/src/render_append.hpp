#pragma once
// The renderer's appending forms: the block pass writes every span and every
// escaped text straight onto the end of its one output string.

#include <string>
#include <string_view>

#include "orlumi/core/render.hpp"

namespace orlumi::core::render {

/// Appends `render_inline(text, references)` to `out`.
void append_inline(std::string& out, std::string_view text, const RefMap& references);

/// Appends `esc(text)` to `out`.
void append_esc(std::string& out, std::string_view text);

/// Appends `esc_attr(text)` to `out`.
void append_esc_attr(std::string& out, std::string_view text);

}  // namespace orlumi::core::render
