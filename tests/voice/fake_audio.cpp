/*
 * Stands in for a sound system, in memory: a host turns the rows of the FakeAudio table into
 * devices, a device builds a stream, and start() copies the stream's callback into FakeAudio, from
 * where feed() passes buffers to it. Devices and streams copy their row, so a later change to the
 * table reaches only devices made after it. They keep references to the FakeAudio, which has to
 * outlive them. One mutex guards the live callback, its device name and the host count, but not
 * the table.
 */
#include "fake_audio.hpp"

namespace tolvane_test {

using tol_vane_desktop_lib::err;
using tol_vane_desktop_lib::Result;

class FakeStreamImpl final : public voice::InputStream {
 public:
  FakeStreamImpl(FakeAudio& audio, FakeDevice device, voice::DataCallback on_data)
      : audio_(audio), device_(std::move(device)), on_data_(std::move(on_data)) {}
  ~FakeStreamImpl() override {
    std::lock_guard lock(audio_.mutex_);
    // A stream that never started, or whose start failed, must not clear the callback another
    // stream has put in place.
    if (started_) {
      audio_.live_ = nullptr;
      audio_.live_device_.reset();
    }
  }
  Result<void> start() override {
    if (device_.start_error) return err(*device_.start_error);
    std::lock_guard lock(audio_.mutex_);
    audio_.live_ = on_data_;
    // A device without a name is stored as an empty string, so that streaming_from() still tells
    // it from no stream at all.
    audio_.live_device_ = device_.name.value_or("");
    started_ = true;
    return {};
  }

 private:
  FakeAudio& audio_;
  FakeDevice device_;
  voice::DataCallback on_data_;
  bool started_ = false;
};

class FakeDeviceImpl final : public voice::InputDevice {
 public:
  FakeDeviceImpl(FakeAudio& audio, FakeDevice device) : audio_(audio), device_(std::move(device)) {}
  std::optional<std::string> name() const override { return device_.name; }
  Result<voice::InputConfig> default_input_config() const override {
    if (device_.config_error) return err(*device_.config_error);
    return device_.config;
  }
  Result<std::unique_ptr<voice::InputStream>> build_input_stream(const voice::InputConfig&,
                                                                 voice::DataCallback on_data,
                                                                 voice::ErrorCallback) override {
    if (device_.build_error) return err(*device_.build_error);
    return std::unique_ptr<voice::InputStream>(std::make_unique<FakeStreamImpl>(audio_, device_, std::move(on_data)));
  }

 private:
  FakeAudio& audio_;
  FakeDevice device_;
};

class FakeHostImpl final : public voice::AudioHost {
 public:
  explicit FakeHostImpl(FakeAudio& audio) : audio_(audio) {}
  std::vector<std::unique_ptr<voice::InputDevice>> input_devices() override {
    std::vector<std::unique_ptr<voice::InputDevice>> out;
    for (const FakeDevice& device : audio_.devices) out.push_back(std::make_unique<FakeDeviceImpl>(audio_, device));
    return out;
  }
  std::unique_ptr<voice::InputDevice> default_input_device() override {
    if (!audio_.default_device) return nullptr;
    return std::make_unique<FakeDeviceImpl>(audio_, *audio_.default_device);
  }

 private:
  FakeAudio& audio_;
};

std::unique_ptr<voice::AudioHost> FakeAudio::open() {
  {
    std::lock_guard lock(mutex_);
    ++hosts_opened_;
  }
  return std::make_unique<FakeHostImpl>(*this);
}

bool FakeAudio::feed(const voice::CapturedSamples& samples) {
  // The callback is copied under the lock and called after its release, so one that calls back
  // into FakeAudio does not lock the mutex twice.
  voice::DataCallback live;
  {
    std::lock_guard lock(mutex_);
    live = live_;
  }
  if (!live) return false;
  live(samples);
  return true;
}

std::optional<std::string> FakeAudio::streaming_from() const {
  std::lock_guard lock(mutex_);
  return live_device_;
}

int FakeAudio::hosts_opened() const {
  std::lock_guard lock(mutex_);
  return hosts_opened_;
}

}  // namespace tolvane_test
