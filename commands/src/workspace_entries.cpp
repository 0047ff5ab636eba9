#include "entries.hpp"

namespace orlumi::commands {

EntryList workspace_entries() { return {}; }

}  // namespace orlumi::commands
