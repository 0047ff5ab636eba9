#pragma once
// The models an Ollama server has installed.

#include <optional>
#include <string>
#include <vector>

#include "orlumi/ai/service_addresses.hpp"
#include "orlumi/core/expected.hpp"

namespace orlumi::ai {

/// The names of the server's local models, in the server's order. `base_url`
/// absent selects `services.ollama`; `api_key` is sent only when not empty.
/// Fails with "Ollama not reachable: ..." or the JSON reader's description.
Expected<std::vector<std::string>> ai_ollama_models(const std::optional<std::string>& base_url,
                                                    const std::optional<std::string>& api_key,
                                                    const ServiceAddresses& services);

}  // namespace orlumi::ai
