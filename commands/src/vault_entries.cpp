#include "entries.hpp"

namespace orlumi::commands {

EntryList vault_entries() { return {}; }

}  // namespace orlumi::commands
