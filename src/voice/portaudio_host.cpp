/*
 * Captures audio input through PortAudio and passes each buffer of float samples to a callback.
 * The host creates devices and a device creates streams, and all three hold the same shared
 * session, so PortAudio stays initialised until the last of them is destroyed. A device opens the
 * stream it builds, but no audio flows until the owner calls start. Buffers then arrive on
 * PortAudio's own thread until the stream is destroyed.
 */
#include "voice/portaudio_host.hpp"

#include <portaudio.h>

#include <algorithm>
#include <cstdio>

namespace tol_vane_desktop_lib::voice {
namespace {

// One Pa_Initialize, matched by one Pa_Terminate when the last user lets go.
class Session {
 public:
  // A failed Pa_Initialize must not be matched by Pa_Terminate, so no Session is made and the
  // caller gets null. The constructor is private, which is why std::make_shared cannot be used
  // here.
  static std::shared_ptr<Session> open() {
    const PaError failure = Pa_Initialize();
    if (failure != paNoError) {
      std::fprintf(stderr, "[Voice] Audio system unavailable: %s\n", Pa_GetErrorText(failure));
      return nullptr;
    }
    return std::shared_ptr<Session>(new Session());
  }
  ~Session() { Pa_Terminate(); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

 private:
  Session() = default;
};

std::string pa_error(PaError error) { return Pa_GetErrorText(error); }

class PortAudioStream final : public InputStream {
 public:
  PortAudioStream(std::shared_ptr<Session> session, std::uint16_t channels, DataCallback on_data)
      : session_(std::move(session)), channels_(channels), on_data_(std::move(on_data)) {}

  ~PortAudioStream() override {
    // The stream is null when open failed or was never called. Otherwise it is stopped and closed
    // here, before the members are destroyed: the callback uses on_data_, and PortAudio must still
    // be initialised while the stream closes.
    if (stream_ == nullptr) return;
    Pa_AbortStream(stream_);
    Pa_CloseStream(stream_);
  }

  // Must succeed before start is called. PortAudio keeps the address of this object as the
  // callback's argument, so the object must stay where it is while the stream is open; the
  // unique_ptr that holds it sees to that.
  Result<void> open(PaDeviceIndex device, const InputConfig& config) {
    const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
    PaStreamParameters input{};
    input.device = device;
    input.channelCount = config.channels;
    input.sampleFormat = paFloat32;
    // The info is null when the index is no longer valid; Pa_OpenStream then gets to report the
    // error.
    input.suggestedLatency = info != nullptr ? info->defaultLowInputLatency : 0.0;
    const PaError opened = Pa_OpenStream(&stream_, &input, nullptr, config.sample_rate,
                                         paFramesPerBufferUnspecified, paNoFlag, &PortAudioStream::on_audio, this);
    if (opened != paNoError) {
      // Keeps the destructor from closing a stream that was never opened.
      stream_ = nullptr;
      return err(pa_error(opened));
    }
    return {};
  }

  Result<void> start() override {
    const PaError started = Pa_StartStream(stream_);
    if (started != paNoError) return err(pa_error(started));
    return {};
  }

 private:
  static int on_audio(const void* input, void*, unsigned long frames, const PaStreamCallbackTimeInfo*,
                      PaStreamCallbackFlags, void* self) {
    auto& stream = *static_cast<PortAudioStream*>(self);
    // PortAudio counts frames, not samples: 512 frames of 2 channels make a span of 1024 floats.
    // The span points into PortAudio's buffer, so on_data_ must use or copy the data before it
    // returns.
    if (input != nullptr) {
      stream.on_data_(std::span<const float>(static_cast<const float*>(input), frames * stream.channels_));
    }
    return paContinue;
  }

  std::shared_ptr<Session> session_;
  std::uint16_t channels_;
  DataCallback on_data_;
  PaStream* stream_ = nullptr;
};

class PortAudioDevice final : public InputDevice {
 public:
  PortAudioDevice(std::shared_ptr<Session> session, PaDeviceIndex index)
      : session_(std::move(session)), index_(index) {}

  std::optional<std::string> name() const override {
    const PaDeviceInfo* info = Pa_GetDeviceInfo(index_);
    if (info == nullptr || info->name == nullptr) return std::nullopt;
    return std::string(info->name);
  }

  // Offers at most two channels at the device's own rate: 8 inputs at 48000.0 Hz give 48000, 2 and
  // F32. A rate below 1.0 is refused because the cast to an integer would make it 0.
  Result<InputConfig> default_input_config() const override {
    const PaDeviceInfo* info = Pa_GetDeviceInfo(index_);
    if (info == nullptr) return err("the device is gone");
    if (info->maxInputChannels < 1) return err("the device has no input channels");
    if (info->defaultSampleRate < 1.0) return err("the device reports no sample rate");
    // PortAudio converts from whatever the hardware delivers; more than two channels would only
    // be thrown away.
    return InputConfig{static_cast<std::uint32_t>(info->defaultSampleRate),
                       static_cast<std::uint16_t>(std::min(info->maxInputChannels, 2)), SampleFormat::F32};
  }

  Result<std::unique_ptr<InputStream>> build_input_stream(const InputConfig& config, DataCallback on_data,
                                                          ErrorCallback) override {
    // PortAudio reports trouble through its calls' results; it has no error callback to forward.
    auto stream = std::make_unique<PortAudioStream>(session_, config.channels, std::move(on_data));
    // On failure the half-built stream is destroyed here, and its null handle makes that harmless.
    if (auto opened = stream->open(index_, config); !opened) return err(opened.error());
    return std::unique_ptr<InputStream>(std::move(stream));
  }

 private:
  std::shared_ptr<Session> session_;
  PaDeviceIndex index_;
};

class PortAudioHost final : public AudioHost {
 public:
  explicit PortAudioHost(std::shared_ptr<Session> session) : session_(std::move(session)) {}

  std::vector<std::unique_ptr<InputDevice>> input_devices() override {
    std::vector<std::unique_ptr<InputDevice>> devices;
    const PaHostApiInfo* host = default_host();
    if (host == nullptr) return devices;
    const PaHostApiIndex api = Pa_GetDefaultHostApi();
    // The loop counts devices within the default host API, while Pa_GetDeviceInfo wants the global
    // index. The conversion returns a negative error code on failure, and such entries are
    // skipped, as are devices that only play sound.
    for (int i = 0; i < host->deviceCount; ++i) {
      const PaDeviceIndex index = Pa_HostApiDeviceIndexToDeviceIndex(api, i);
      const PaDeviceInfo* info = index >= 0 ? Pa_GetDeviceInfo(index) : nullptr;
      if (info != nullptr && info->maxInputChannels > 0) {
        devices.push_back(std::make_unique<PortAudioDevice>(session_, index));
      }
    }
    return devices;
  }

  std::unique_ptr<InputDevice> default_input_device() override {
    const PaHostApiInfo* host = default_host();
    if (host == nullptr || host->defaultInputDevice == paNoDevice) return nullptr;
    return std::make_unique<PortAudioDevice>(session_, host->defaultInputDevice);
  }

 private:
  // Null when there is no session or no default host API. Both public methods go through here
  // first, so PortAudio is not asked for anything while it is uninitialised.
  const PaHostApiInfo* default_host() const {
    if (!session_) return nullptr;
    const PaHostApiIndex api = Pa_GetDefaultHostApi();
    return api >= 0 ? Pa_GetHostApiInfo(api) : nullptr;
  }

  std::shared_ptr<Session> session_;  // null: the sound system could not be reached
};

}  // namespace

std::unique_ptr<AudioHost> open_portaudio_host() { return std::make_unique<PortAudioHost>(Session::open()); }

}  // namespace tol_vane_desktop_lib::voice
