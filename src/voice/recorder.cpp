/*
 * Records from one chosen input device into a shared memory buffer and hands out a copy when
 * stopped. start picks the device, reserves the buffer, starts the stream and only then raises
 * is_recording; the stream's callback ignores audio while that flag is down. stop works backwards:
 * it lowers the flag, destroys the stream, joins the limit thread and copies the samples. Callback
 * and thread each hold the Shared state by shared_ptr.
 */
#include "voice/recorder.hpp"

#include <array>
#include <cstdio>
#include <new>
#include <string>
#include <system_error>

#include "voice/portaudio_host.hpp"
#include "voice/quoted.hpp"
#include "voice/samples.hpp"
#include "voice/say.hpp"
#include "workspace/utf8.hpp"

namespace tol_vane_desktop_lib::voice {
namespace {

// Entries must be in lower case, because they are compared with a lower-cased device name.
constexpr std::array<std::string_view, 7> kExcludedNames{
    "stereo mix", "立体声混音", "loopback", "what u hear", "cable output", "virtual", "voicemeeter"};

// std::mutex reports a failed lock by throwing; this turns the exception into an error result.
Result<std::unique_lock<std::mutex>> take(std::mutex& mutex) {
  try {
    return std::unique_lock<std::mutex>(mutex);
  } catch (const std::system_error& e) {
    return err(std::string("Lock error: ") + e.what());
  }
}

}  // namespace

bool is_excluded_input(std::string_view device_name) {
  const std::string lower = workspace::lower_case(workspace::utf8_lossy(device_name));
  // Matched only at the start of the name, unlike the list below, whose entries may stand anywhere
  // in it.
  if (lower.starts_with("monitor of ")) return true;
  for (const std::string_view excluded : kExcludedNames) {
    if (lower.find(excluded) != std::string::npos) return true;
  }
  return false;
}

VoiceRecorder::VoiceRecorder(std::function<std::unique_ptr<AudioHost>()> open_host, std::chrono::seconds longest)
    : open_host_(std::move(open_host)), longest_(longest) {}

VoiceRecorder::~VoiceRecorder() {
  shared_->is_recording = false;
  stream_.reset();
  end_limit_watch();
}

Result<void> VoiceRecorder::start(std::function<void()> on_full) {
  auto lock = take(mutex_);
  if (!lock) return err(lock.error());
  if (shared_->is_recording) return err("Already recording");
  return start_locked(std::move(on_full));
}

void VoiceRecorder::end_limit_watch() {
  if (!limit_watch_.joinable()) return;
  {
    // The flag is set under the lock so that the thread cannot miss the wake-up between testing
    // its condition and going to sleep. The lock must be released before join, because the thread
    // needs it to wake.
    std::lock_guard samples(shared_->mutex);
    shared_->ended = true;
  }
  shared_->changed.notify_all();
  limit_watch_.join();
}

Result<void> VoiceRecorder::start_locked(std::function<void()> on_full) {
  // Assigning to a std::thread that is still joinable ends the process, so any earlier one is
  // joined first.
  end_limit_watch();
  {
    std::lock_guard samples(shared_->mutex);
    shared_->samples.clear();
    shared_->full = false;
    shared_->truncated = false;
    shared_->ended = false;
  }

  // The host and the devices are gone when this function returns; only the stream is kept.
  std::unique_ptr<AudioHost> host = open_host_();
  std::vector<std::string> found;
  std::unique_ptr<InputDevice> chosen;
  for (auto& device : host->input_devices()) {
    const auto name = device->name();
    if (!name) continue;
    found.push_back(*name);
    if (is_excluded_input(*name)) {
      say("Skipping internal device: " + *name);
    } else if (!chosen) {
      say("Found external device: " + *name);
      chosen = std::move(device);
    }
  }
  // Reached when every device was excluded or had no name. The names found go into the error if
  // there is no default either.
  if (!chosen) chosen = host->default_input_device();
  if (!chosen) return err("No input device available. Found devices: " + debug_list(found));
  say("Using input device: " + chosen->name().value_or(""));

  auto config = chosen->default_input_config();
  if (!config) return err("Failed to get default input config: " + config.error());
  say("Device default config: " + describe(*config));
  sample_rate_ = config->sample_rate;
  say("Using config: sample_rate=" + std::to_string(config->sample_rate) +
      ", channels=" + std::to_string(config->channels));
  if (config->format == SampleFormat::Other) return err("Unsupported sample format");

  try {
    std::lock_guard samples(shared_->mutex);
    // At 48000 Hz and 300 s this is 14,400,000 samples, or 57.6 MB of floats.
    shared_->limit = static_cast<std::size_t>(config->sample_rate) * static_cast<std::size_t>(longest_.count());
    shared_->samples.reserve(shared_->limit);
  } catch (const std::bad_alloc&) {
    return err("Failed to build input stream: not enough memory for the recording");
  }
  const std::uint16_t channels = config->channels;
  auto stream = chosen->build_input_stream(
      *config,
      [shared = shared_, channels](const CapturedSamples& captured) {
        // Drops buffers that arrive before start has finished or after stop has begun.
        if (!shared->is_recording.load(std::memory_order_acquire)) return;
        bool became_full = false;
        {
          std::lock_guard samples(shared->mutex);
          if (!append_first_channel(shared->samples, captured, channels, shared->limit)) shared->truncated = true;
          // True once per recording. A buffer that fills the last free place exactly sets full but
          // not truncated, since nothing was dropped.
          became_full = !shared->full && shared->samples.size() >= shared->limit;
          if (became_full) shared->full = true;
        }
        if (became_full) shared->changed.notify_all();
      },
      [](const std::string& error) {
        std::fprintf(stderr, "[Voice] Stream error: %s\n", error.c_str());
        std::fflush(stderr);
      });
  if (!stream) return err("Failed to build input stream: " + stream.error());
  if (auto started = (*stream)->start(); !started) return err("Failed to start stream: " + started.error());

  // Raised only after the stream has started, so every failure above leaves the recorder idle and
  // ready for another start.
  shared_->is_recording.store(true, std::memory_order_release);
  stream_ = std::move(*stream);
  if (on_full) {
    // Without the thread the recording still ends at the limit, only nobody hears of it.
    try {
      limit_watch_ = std::thread([shared = shared_, on_full = std::move(on_full), seconds = longest_.count()] {
        std::unique_lock samples(shared->mutex);
        shared->changed.wait(samples, [&] { return shared->full || shared->ended; });
        // When stop came first, ended wins even if the buffer is also full, and on_full is not
        // called.
        if (shared->ended) return;
        // on_full may take long, and the audio callback would block on this lock meanwhile.
        samples.unlock();
        say("Recording reached its " + std::to_string(seconds) + " s limit");
        on_full();
      });
    } catch (const std::system_error& e) {
      say(std::string("Cannot watch for the recording's limit: ") + e.what());
    }
  }
  say("Recording started");
  return {};
}

Result<Capture> VoiceRecorder::stop() {
  auto lock = take(mutex_);
  if (!lock) return err(lock.error());
  if (!shared_->is_recording) return err("Not recording");
  shared_->is_recording.store(false, std::memory_order_release);
  // Destroyed before the copy below, so that the device is released first.
  stream_.reset();
  end_limit_watch();
  say("Recording stopped");

  Capture capture;
  bool truncated = false;
  {
    std::lock_guard samples(shared_->mutex);
    capture.samples = shared_->samples;
    truncated = shared_->truncated;
  }
  capture.sample_rate = sample_rate_;
  if (truncated) {
    say("Recording reached its " + std::to_string(longest_.count()) + " s limit; later audio was dropped");
  }
  return capture;
}

bool VoiceRecorder::is_recording() {
  // Waits while a start or stop is in progress; a failed lock counts as not recording.
  auto lock = take(mutex_);
  return lock && shared_->is_recording.load();
}

VoiceRecorder& voice_recorder() {
  static VoiceRecorder recorder(open_portaudio_host);
  return recorder;
}

}  // namespace tol_vane_desktop_lib::voice
