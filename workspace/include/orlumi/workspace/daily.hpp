#pragma once
// Daily notes: one note per date in a daily-notes folder of the workspace,
// created from a template the first time it is asked for.

#include <string>
#include <string_view>

#include "orlumi/core/expected.hpp"

namespace orlumi::workspace {

/// The refusal of a date with no digit and no hyphen.
inline constexpr std::string_view kInvalidDate = "invalid date";

/// The note of `date` (only its ASCII digits and hyphens are kept, in order)
/// in `folder` below `root` ("Daily" when `folder` is blank; otherwise used
/// exactly as given). Creates the folder and, when nothing exists at the
/// note's path, the note with `template_text`; an existing note is left as
/// it is. Returns the note's path relative to `root`, e.g. "Daily/2026-03-14.md".
Expected<std::string> get_or_create_daily_note(std::string_view root, std::string_view date, std::string_view folder,
                                               std::string_view template_text);

}  // namespace orlumi::workspace
