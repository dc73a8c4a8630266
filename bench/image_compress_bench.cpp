// compress_image_to_target_size on a 12-megapixel JPEG beside ImageMagick doing the same steps on
// the same file in the same run: `convert` processes that pre-resize with Lanczos into a lossless
// working file, then encode it at the same falling qualities and scaled sizes until one fits
// 200 KiB. Two pictures: a photo-like gradient with grain, and pure noise, which goes far down the
// ladder. Wall time, several rounds each. Target: faster than ImageMagick (ratio below 1).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "support/ratio_report.hpp"
#include "temp_dir.hpp"
#include "utils/image_compress.hpp"

namespace {
using namespace tol_vane_desktop_lib;
namespace fs = std::filesystem;

constexpr std::size_t kTarget = utils::kImageTargetBytes;

// Every file it reads or writes sits in `home`, which also stands in for the home folder.
void convert(std::vector<std::string> args, const fs::path& home) {
  args.insert(args.begin(), TOLVANE_CONVERT);
  tolvane_test::ChildProcess child(args, {{"HOME", home.string()}});
  child.read_until_eof(std::chrono::minutes(2));
  if (child.wait_exit(std::chrono::minutes(2)) != 0) std::abort();
}

struct Picture {
  fs::path file;
  std::vector<std::uint8_t> bytes;
  int width = 4000;
  int height = 3000;
};

struct Fixture {
  Fixture() {
    photo.file = dir / "photo.jpg";
    convert({"-size", "4000x3000", "gradient:#204060-#e0c080", "-attenuate", "0.4", "+noise", "Gaussian",
             "-quality", "90", photo.file.string()},
            dir.path());
    noise.file = dir / "noise.jpg";
    convert({"-size", "4000x3000", "xc:", "+noise", "Random", "-quality", "90", noise.file.string()},
            dir.path());
    for (Picture* picture : {&photo, &noise}) {
      const std::string bytes = tolvane_test::read_file(picture->file);
      picture->bytes.assign(bytes.begin(), bytes.end());
    }
  }

  tolvane_test::TempDir dir;
  Picture photo;
  Picture noise;
};

Fixture& fixture() {
  static Fixture instance;
  return instance;
}

std::string box(int width, int height, float factor) {
  return std::to_string(static_cast<int>(static_cast<float>(width) * factor)) + "x" +
         std::to_string(static_cast<int>(static_cast<float>(height) * factor));
}

// The ladder of compress_image_to_target_size, one `convert` per rung. Answers the rung that fit
// (1 to 7) and leaves the result in <dir>/out.jpg.
int imagemagick_ladder(const Picture& picture, const fs::path& dir) {
  const std::size_t size = picture.bytes.size();
  fs::path working = picture.file;
  int width = picture.width;
  int height = picture.height;
  if (size > 2'097'152) {
    const float factor =
        std::clamp(std::sqrt(static_cast<float>(kTarget) / static_cast<float>(size)), 0.3f, 0.8f);
    working = dir / "working.ppm";
    convert({picture.file.string(), "-filter", "Lanczos", "-resize", box(width, height, factor),
             working.string()},
            dir);
    width = static_cast<int>(static_cast<float>(width) * factor);
    height = static_cast<int>(static_cast<float>(height) * factor);
  }
  const fs::path out = dir / "out.jpg";
  const std::array<int, 3> qualities = size <= 1'048'576 ? std::array{75, 55, 35} : std::array{65, 45, 25};
  int rung = 0;
  for (const int quality : qualities) {
    ++rung;
    convert({working.string(), "-strip", "-quality", std::to_string(quality), out.string()}, dir);
    if (fs::file_size(out) <= kTarget) return rung;
  }
  for (const float factor : {0.7f, 0.5f, 0.3f, 0.2f}) {
    ++rung;
    convert({working.string(), "-strip", "-filter", "Lanczos", "-resize", box(width, height, factor),
             "-quality", "75", out.string()},
            dir);
    if (fs::file_size(out) <= kTarget || factor == 0.2f) return rung;
  }
  return rung;
}

void BM_Ours(benchmark::State& state, Picture Fixture::*which) {
  const Picture& picture = fixture().*which;
  std::size_t size = 0;
  for (auto _ : state) {
    auto shrunk = utils::compress_image_to_target_size(picture.bytes, kTarget);
    if (!shrunk || shrunk->size() > kTarget) {
      state.SkipWithError("no result within the budget");
      return;
    }
    size = shrunk->size();
    benchmark::DoNotOptimize(shrunk);
  }
  state.counters["input_bytes"] = static_cast<double>(picture.bytes.size());
  state.counters["output_bytes"] = static_cast<double>(size);
}

void BM_ImageMagick(benchmark::State& state, Picture Fixture::*which) {
  const Picture& picture = fixture().*which;
  tolvane_test::TempDir dir;
  int rung = 0;
  for (auto _ : state) rung = imagemagick_ladder(picture, dir.path());
  state.counters["rung"] = rung;
  state.counters["output_bytes"] = static_cast<double>(fs::file_size(dir / "out.jpg"));
}

BENCHMARK_CAPTURE(BM_Ours, photo, &Fixture::photo)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_ImageMagick, photo, &Fixture::photo)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_Ours, noise, &Fixture::noise)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_ImageMagick, noise, &Fixture::noise)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  return tolvane_bench::run_with_ratios(
      argc, argv,
      {{"12 MP photo toward 200 KiB, ours over ImageMagick", "BM_Ours/photo/iterations:5/real_time",
        "BM_ImageMagick/photo/iterations:5/real_time", 1.0},
       {"12 MP noise toward 200 KiB, ours over ImageMagick", "BM_Ours/noise/iterations:5/real_time",
        "BM_ImageMagick/noise/iterations:5/real_time", 1.0}});
}
