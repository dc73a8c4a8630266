#pragma once
// The system's audio input through PortAudio's default host API (ALSA on Linux). PortAudio is
// initialised when a host is opened and terminated when the host and every stream from it are
// gone, so a program that never records never touches the sound system.
#include <memory>

#include "voice/audio_input.hpp"

namespace tol_vane_desktop_lib::voice {

// Never fails: when the sound system cannot be reached the host lists no device (and says why on
// standard error).
std::unique_ptr<AudioHost> open_portaudio_host();

}  // namespace tol_vane_desktop_lib::voice
