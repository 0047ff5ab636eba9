#include "entries.hpp"

namespace orlumi::commands {

EntryList ai_entries() { return {}; }

}  // namespace orlumi::commands
