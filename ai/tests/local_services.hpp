#pragma once
// Test support: every service of the client pointed at one fake server, the
// OpenAI default root at its "/v1" as on the real service.

#include "fake_server.hpp"
#include "orlumi/ai/service_addresses.hpp"

namespace orlumi::ai {

inline ServiceAddresses local_services(const testing_support::FakeServer& server) {
  return {server.url(), server.url() + "/v1", server.url(), server.url()};
}

}  // namespace orlumi::ai
