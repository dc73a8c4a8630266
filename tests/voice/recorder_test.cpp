// The recorder over a fake sound system: which device it records from, what it says, and what it
// keeps of the captured buffers.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <future>
#include <span>
#include <string>
#include <vector>

#include "fake_audio.hpp"
#include "voice/recorder.hpp"
#include "voice/samples.hpp"

namespace tol_vane_desktop_lib::voice {
namespace {

using tolvane_test::FakeAudio;
using tolvane_test::FakeDevice;

// The recorder gets a function that opens the fake, not a host, and that function holds a
// reference. Each test therefore declares its FakeAudio before the recorder, so that it is
// destroyed after it.
VoiceRecorder recorder_on(FakeAudio& audio, std::chrono::seconds longest = kLongestRecording) {
  return VoiceRecorder([&audio] { return audio.open(); }, longest);
}

// The remaining fields keep their defaults: 48000 Hz, one channel, floats and no errors, so such a
// device can be recorded from.
FakeDevice named(const char* name) { return FakeDevice{.name = name}; }

struct SelectionCase {
  const char* name;
  std::vector<FakeDevice> devices;
  std::optional<FakeDevice> default_device;
  std::string chosen;  // empty: none, and `failure` is the answer
  std::string output;  // everything printed before the stream starts
  std::string failure;
};

void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.name; }

class DeviceSelection : public ::testing::TestWithParam<SelectionCase> {};

// The recorder is left running at the end of a successful case. Its stream is cleaned up when the
// locals are destroyed in reverse order, the recorder before the fake.
TEST_P(DeviceSelection, RecordsFromTheFirstRealMicrophone) {
  const SelectionCase& c = GetParam();
  FakeAudio audio;
  audio.devices = c.devices;
  audio.default_device = c.default_device;
  VoiceRecorder recorder = recorder_on(audio);

  testing::internal::CaptureStdout();
  const auto started = recorder.start();
  const std::string out = testing::internal::GetCapturedStdout();

  if (c.chosen.empty()) {
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error(), c.failure);
    EXPECT_FALSE(recorder.is_recording());
  } else {
    ASSERT_TRUE(started) << started.error();
    // Has to be read while the recording runs, since the fake forgets the device when the stream
    // is destroyed.
    EXPECT_EQ(audio.streaming_from(), c.chosen);
    EXPECT_TRUE(recorder.is_recording());
  }
  EXPECT_EQ(out, c.output);
}

// These lines repeat the default configuration of FakeDevice, so they fit only cases whose chosen
// device leaves it unchanged, as all in the table below do.
const std::string kConfigLines =
    "[Voice] Device default config: channels=1, sample_rate=48000, sample_format=f32\n"
    "[Voice] Using config: sample_rate=48000, channels=1\n"
    "[Voice] Recording started\n";

// The list is walked to its end even after a device has been chosen: in the third case VoiceMeeter
// is still reported as skipped, while Webcam Mic, usable but later, prints nothing. A device
// without a name is neither chosen nor mentioned, not even in the error message. The default
// device is used only when the list offers nothing, and it gets no "Found" line. Names are printed
// raw in the log but quoted and escaped in the error, as the one with "HDMI" shows.
INSTANTIATE_TEST_SUITE_P(
    Table, DeviceSelection,
    ::testing::Values(
        SelectionCase{"VirtualFirstThenMicrophone",
                      {named("Virtual Audio Device"), named("Built-in Microphone")},
                      named("default"),
                      "Built-in Microphone",
                      "[Voice] Skipping internal device: Virtual Audio Device\n"
                      "[Voice] Found external device: Built-in Microphone\n"
                      "[Voice] Using input device: Built-in Microphone\n" +
                          kConfigLines,
                      ""},
        SelectionCase{"MonitorSourceSkipped",
                      {named("Monitor of Built-in Audio Analog Stereo"), named("USB Headset Mono")},
                      std::nullopt,
                      "USB Headset Mono",
                      "[Voice] Skipping internal device: Monitor of Built-in Audio Analog Stereo\n"
                      "[Voice] Found external device: USB Headset Mono\n"
                      "[Voice] Using input device: USB Headset Mono\n" +
                          kConfigLines,
                      ""},
        SelectionCase{"LaterUsableDevicesAreOnlyListed",
                      {FakeDevice{}, named("USB Mic"), named("Webcam Mic"), named("VoiceMeeter Output")},
                      std::nullopt,
                      "USB Mic",
                      "[Voice] Found external device: USB Mic\n"
                      "[Voice] Skipping internal device: VoiceMeeter Output\n"
                      "[Voice] Using input device: USB Mic\n" +
                          kConfigLines,
                      ""},
        SelectionCase{"OnlyVirtualFallsBackToTheDefault",
                      {named("CABLE Output (VB-Audio Virtual Cable)"), named("Stereo Mix (Realtek)")},
                      named("default"),
                      "default",
                      "[Voice] Skipping internal device: CABLE Output (VB-Audio Virtual Cable)\n"
                      "[Voice] Skipping internal device: Stereo Mix (Realtek)\n"
                      "[Voice] Using input device: default\n" +
                          kConfigLines,
                      ""},
        SelectionCase{"NothingUsableAndNoDefault",
                      {named("立体声混音"), FakeDevice{}, named("Monitor of \"HDMI\"")},
                      std::nullopt,
                      "",
                      "[Voice] Skipping internal device: 立体声混音\n"
                      "[Voice] Skipping internal device: Monitor of \"HDMI\"\n",
                      R"(No input device available. Found devices: ["立体声混音", "Monitor of \"HDMI\""])"},
        SelectionCase{"NoDeviceAtAll", {}, std::nullopt, "", "", "No input device available. Found devices: []"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// The capitals in "VIRTUAL mic" and "MONITOR OF sink" show that letter case does not matter.
// "Monitor" alone lacks the rest of the prefix and stays usable, and so does an empty name.
TEST(ExcludedInputs, NamesOfVirtualAndLoopbackInputs) {
  const std::vector<std::pair<const char*, bool>> cases{
      {"Stereo Mix (Realtek High Definition Audio)", true},
      {"立体声混音 (Realtek)", true},
      {"Loopback Audio", true},
      {"What U Hear (Sound Blaster)", true},
      {"CABLE Output (VB-Audio)", true},
      {"VIRTUAL mic", true},
      {"VoiceMeeter Aux Output", true},
      {"Monitor of Built-in Audio", true},
      {"MONITOR OF sink", true},
      {"USB Monitor of Things", false},  // only a leading "Monitor of " marks a PulseAudio monitor
      {"Monitor", false},
      {"Built-in Microphone", false},
      {"HD Pro Webcam C920", false},
      {"", false},
  };
  for (const auto& [name, excluded] : cases) EXPECT_EQ(is_excluded_input(name), excluded) << name;
}

TEST(Recorder, StartTwiceAndStopWithoutStart) {
  FakeAudio audio;
  audio.devices = {named("Mic")};
  VoiceRecorder recorder = recorder_on(audio);
  testing::internal::CaptureStdout();

  const auto early = recorder.stop();
  ASSERT_FALSE(early);
  EXPECT_EQ(early.error(), "Not recording");
  ASSERT_TRUE(recorder.start());
  const auto again = recorder.start();
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error(), "Already recording");
  EXPECT_EQ(audio.hosts_opened(), 1);  // the second start never reached the sound system
  ASSERT_TRUE(recorder.stop());
  EXPECT_FALSE(recorder.is_recording());
  // The fake clears this name in the stream's destructor, so an empty answer proves that stop()
  // destroyed the stream and did not merely mark the recorder idle.
  EXPECT_FALSE(audio.streaming_from()) << "the stream outlived the stop";
  const auto late = recorder.stop();
  ASSERT_FALSE(late);
  EXPECT_EQ(late.error(), "Not recording");
  testing::internal::GetCapturedStdout();
}

// An empty recording is a success for the recorder, with the device's own sample rate. It is
// transcribe_capture() that refuses it later with "No audio recorded".
TEST(Recorder, StopRightAfterStartHoldsNoSamples) {
  FakeAudio audio;
  audio.devices = {FakeDevice{.name = "Mic", .config = {16000, 1, SampleFormat::I16}}};
  VoiceRecorder recorder = recorder_on(audio);
  testing::internal::CaptureStdout();
  ASSERT_TRUE(recorder.start());
  const auto capture = recorder.stop();
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(capture);
  EXPECT_TRUE(capture->samples.empty());
  EXPECT_EQ(capture->sample_rate, 16000u);
  EXPECT_NE(out.find("[Voice] Recording stopped\n"), std::string::npos) << out;
}

struct FailureCase {
  const char* name;
  FakeDevice device;
  std::string failure;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class StartFailure : public ::testing::TestWithParam<FailureCase> {};

// A failed start must leave nothing half open: the recorder is not recording, stop() refuses as if
// start() had never been called, and the same recorder can start again.
TEST_P(StartFailure, LeavesTheRecorderIdleAndReady) {
  FakeAudio audio;
  audio.devices = {GetParam().device};
  VoiceRecorder recorder = recorder_on(audio);
  testing::internal::CaptureStdout();
  const auto started = recorder.start();
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error(), GetParam().failure);
  EXPECT_FALSE(recorder.is_recording());
  EXPECT_EQ(recorder.stop().error(), "Not recording");

  // The fake reads its table whenever a host lists its devices, so replacing the row is enough for
  // the next start to see a working microphone.
  audio.devices = {named("Working mic")};
  EXPECT_TRUE(recorder.start());
  testing::internal::GetCapturedStdout();
}

// The cases follow the steps of a start: reading the configuration, checking the format, building
// the stream, starting it. Each step puts its own words before the device's message. The format is
// refused by the recorder itself, since the fake would build a stream for any configuration.
INSTANTIATE_TEST_SUITE_P(
    Table, StartFailure,
    ::testing::Values(
        FailureCase{"NoConfig", FakeDevice{.name = "Mic", .config_error = "device busy"},
                    "Failed to get default input config: device busy"},
        FailureCase{"OddFormat", FakeDevice{.name = "Mic", .config = {44100, 2, SampleFormat::Other}},
                    "Unsupported sample format"},
        FailureCase{"NoStream", FakeDevice{.name = "Mic", .build_error = "Invalid number of channels"},
                    "Failed to build input stream: Invalid number of channels"},
        FailureCase{"NoStart", FakeDevice{.name = "Mic", .start_error = "Device unavailable"},
                    "Failed to start stream: Device unavailable"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// The second channel holds values that appear nowhere in the expected results (9.0 or 1), so
// mixing it in or keeping it would show. Signed samples are divided by 32768: 16384 becomes 0.5.
// Unsigned ones have 32768 subtracted first: 0 becomes -1, 32768 becomes 0, and 65535 becomes
// 32767/32768.
TEST(Recorder, KeepsTheFirstChannelOfEveryFormat) {
  const std::array<float, 6> stereo_f32{0.25f, 9.0f, -1.5f, 9.0f, 1.0f, 9.0f};
  const std::array<std::int16_t, 6> stereo_i16{-32768, 1, 16384, 1, 32767, 1};
  const std::array<std::uint16_t, 6> stereo_u16{0, 1, 32768, 1, 65535, 1};
  const std::vector<std::pair<CapturedSamples, std::vector<float>>> cases{
      {std::span<const float>(stereo_f32), {0.25f, -1.5f, 1.0f}},  // floats are kept as they are, beyond ±1 too
      {std::span<const std::int16_t>(stereo_i16), {-1.0f, 0.5f, 32767.0f / 32768.0f}},
      {std::span<const std::uint16_t>(stereo_u16), {-1.0f, 0.0f, 32767.0f / 32768.0f}},
  };
  for (const auto& [captured, expected] : cases) {
    FakeAudio audio;
    // The device announces floats in all three rounds, yet integer buffers must come out right
    // too: the conversion goes by the kind of buffer delivered, not by the configuration.
    audio.devices = {FakeDevice{.name = "Stereo mic", .config = {8000, 2, SampleFormat::F32}}};
    VoiceRecorder recorder = recorder_on(audio);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(recorder.start());
    ASSERT_TRUE(audio.feed(captured));
    // The second delivery shows that buffers are appended in order and do not replace each other.
    ASSERT_TRUE(audio.feed(captured));
    const auto capture = recorder.stop();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(capture);
    std::vector<float> twice = expected;
    twice.insert(twice.end(), expected.begin(), expected.end());
    // Exact comparison works because dividing 16-bit values by 32768, a power of two, loses
    // nothing in a float.
    EXPECT_EQ(capture->samples, twice) << "variant " << captured.index();
  }
}

TEST(Recorder, ANewStartEmptiesTheLastRecording) {
  FakeAudio audio;
  audio.devices = {named("Mic")};
  VoiceRecorder recorder = recorder_on(audio);
  const std::array<float, 3> buffer{0.1f, 0.2f, 0.3f};
  testing::internal::CaptureStdout();
  ASSERT_TRUE(recorder.start());
  audio.feed(std::span<const float>(buffer));
  ASSERT_TRUE(recorder.stop());
  ASSERT_TRUE(recorder.start());
  // Only one sample is fed this time. Had the first recording survived, the capture would hold
  // four samples: 0.1, 0.2, 0.3 and 0.1 again.
  audio.feed(std::span<const float>(buffer).first(1));
  const auto capture = recorder.stop();
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(capture);
  EXPECT_EQ(capture->samples, std::vector<float>{0.1f});
}

TEST(Recorder, StopsKeepingSamplesAtTheLongestRecording) {
  FakeAudio audio;
  audio.devices = {FakeDevice{.name = "Mic", .config = {4, 1, SampleFormat::F32}}};
  VoiceRecorder recorder = recorder_on(audio, std::chrono::seconds(2));  // 8 samples at 4 Hz
  const std::array<float, 5> buffer{0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
  testing::internal::CaptureStdout();
  ASSERT_TRUE(recorder.start());
  // 15 samples arrive for 8 places: the first buffer fits whole, the second gives its first three
  // samples, and its last two are dropped along with the third buffer. A buffer that crosses the
  // limit is thus cut, not refused.
  for (int i = 0; i < 3; ++i) audio.feed(std::span<const float>(buffer));
  const auto capture = recorder.stop();
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(capture);
  EXPECT_EQ(capture->samples, (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.1f, 0.2f, 0.3f}));
  EXPECT_NE(out.find("[Voice] Recording reached its 2 s limit; later audio was dropped\n"), std::string::npos)
      << out;
}

// The owner hears once that the buffer is full, from the recorder's own thread, so that it can stop
// and recognise what was kept; a recording stopped in time says nothing.
TEST(Recorder, TellsItsOwnerOnceWhenTheLongestRecordingIsReached) {
  // 5 + 2 = 7 samples stay below the limit of 8, so nobody is told. 5 + 3 = 8 fill it exactly,
  // which already counts as reaching it, without waiting for a sample too many. In the last case a
  // further buffer arrives after the limit and must not cause a second call.
  const struct {
    const char* name;
    std::vector<int> buffers;  // sizes fed, in samples
    bool tells;
    std::size_t kept;
  } cases[] = {
      {"stopped before the limit", {5, 2}, false, 7},
      {"exactly at the limit", {5, 3}, true, 8},
      {"past the limit", {5, 5, 5}, true, 8},
  };
  for (const auto& c : cases) {
    FakeAudio audio;
    audio.devices = {FakeDevice{.name = "Mic", .config = {4, 1, SampleFormat::F32}}};
    VoiceRecorder recorder = recorder_on(audio, std::chrono::seconds(2));  // 8 samples at 4 Hz
    std::atomic<int> told{0};
    std::promise<void> first;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(recorder.start([&] {
      // Setting a promise twice throws, so only the first call sets it. A second call would still
      // be counted and fail the check on told below.
      if (++told == 1) first.set_value();
    })) << c.name;
    // As long as the largest size in the table, because each delivery is a view of its first
    // samples.
    const std::vector<float> buffer(5, 0.25f);
    for (const int size : c.buffers) {
      audio.feed(std::span<const float>(buffer.data(), static_cast<std::size_t>(size)));
    }
    if (c.tells) {
      // The call comes from another thread, so the test waits for it before stopping. The 30
      // seconds are only an upper bound for a slow machine; the wait ends as soon as the promise
      // is set.
      EXPECT_EQ(first.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready) << c.name;
    }
    const auto capture = recorder.stop();  // waits for the recorder's thread
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(capture) << c.name;
    EXPECT_EQ(capture->samples.size(), c.kept) << c.name;
    // The count is final here, because stop() has waited for the thread that makes the call.
    EXPECT_EQ(told.load(), c.tells ? 1 : 0) << c.name;
    EXPECT_EQ(out.find("[Voice] Recording reached its 2 s limit\n") != std::string::npos, c.tells) << c.name << out;
  }
}

// The sample is multiplied by 32767, cut off towards zero and then held within the 16-bit range.
// So -1.0 gives -32767, and -32768 is reached only by values below -1, such as -1.5, which would
// be about -49150. Infinities end at the limits, and a NaN becomes silence.
TEST(SampleConversion, FloatsToSixteenBitAtTheEdges) {
  const std::vector<std::pair<float, std::int16_t>> cases{
      {0.0f, 0},        {1.0f, 32767},        {-1.0f, -32767},  {1.5f, 32767},
      {-1.5f, -32768},  {1e9f, 32767},        {-1e9f, -32768},  {0.5f, 16383},  // 16383.5 truncated
      {-0.5f, -16383},  {1e-5f, 0},           {-1e-5f, 0},      {std::nanf(""), 0},
      {INFINITY, 32767}, {-INFINITY, -32768},
  };
  for (const auto& [sample, expected] : cases) EXPECT_EQ(to_pcm16(sample), expected) << sample;
}

// The two conversions use different factors: reading divides by 32768, so an unsigned 0 becomes
// exactly -1.0, and writing multiplies by 32767. The lowest input therefore ends one step above
// the lowest 16-bit value.
TEST(SampleConversion, UnsignedZeroEndsAsMinus32767) {
  std::vector<float> out;
  const std::array<std::uint16_t, 1> zero{0};
  ASSERT_TRUE(append_first_channel(out, std::span<const std::uint16_t>(zero), 1, 10));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(to_pcm16(out[0]), -32767);
}

}  // namespace
}  // namespace tol_vane_desktop_lib::voice
