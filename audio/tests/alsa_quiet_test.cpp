// On a machine without a sound card the program runs silent, and says
// nothing about it: ALSA's own "cannot find card" lines stay off standard
// error while the audio thread looks for an output.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "orlumi/audio/audio_state.hpp"
#include "orlumi/testing/temp_folder.hpp"

namespace orlumi::audio {
namespace {

bool machine_has_sound_card() {
  std::ifstream cards("/proc/asound/cards");
  std::string first;
  return std::getline(cards, first) && first.find("no soundcards") == std::string::npos;
}

TEST(AlsaQuiet, WithoutACardNothingReachesStandardError) {
  if (machine_has_sound_card()) {
    GTEST_SKIP() << "this machine has a sound card";
  }
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (alsa == nullptr) {
    GTEST_SKIP() << "ALSA's library is not installed";
  }
  dlclose(alsa);
  ::setenv("SDL_AUDIODRIVER", "alsa", 1);
  testing_support::TempFolder dir;
  const std::string captured = dir.at("stderr.txt");

  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  const int file = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(file, 0);
  dup2(file, STDERR_FILENO);
  // With no sender the thread opens the output (or fails to), finds the
  // queue closed and ends.
  audio_thread(AudioReceiver(std::make_shared<detail::Queue>()));
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  ::close(saved);
  ::close(file);
  ::unsetenv("SDL_AUDIODRIVER");

  std::ifstream in(captured);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str().find("ALSA lib"), std::string::npos) << text.str();
}

}  // namespace
}  // namespace orlumi::audio
