// The workspace commands beside the least the same work can cost, measured in one run:
// list_directory of 10,000 entries beside a bare readdir + lstat loop, and the preview of a 5 MB
// GBK text beside reading its first 512 KiB (all a preview reads) and converting them with iconv.
// Target: each command within 1.5 times its floor.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "support/ratio_report.hpp"
#include "temp_dir.hpp"
#include "workspace/commands.hpp"
#include "workspace/preview.hpp"

namespace {
using namespace tol_vane_desktop_lib;
namespace fs = std::filesystem;

constexpr int kEntries = 10'000;
constexpr std::size_t kTextBytes = 5'000'000;

std::string to_gbk(const std::string& utf8) {
  iconv_t converter = iconv_open("GB18030", "UTF-8");
  std::string out(utf8.size() * 2, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size();
  char* put = out.data();
  std::size_t out_left = out.size();
  iconv(converter, &in, &in_left, &put, &out_left);
  iconv_close(converter);
  out.resize(out.size() - out_left);
  return out;
}

struct Fixture {
  Fixture() {
    fs::create_directories(folder);
    for (int i = 0; i < kEntries; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, i % 10 == 0 ? "Folder-%05d" : "entry-%05d.txt", i);
      if (i % 10 == 0) {
        fs::create_directory(folder / name);
      } else {
        tolvane_test::write_file(folder / name, "x");
      }
    }
    fs::create_directories(text_folder);
    std::string utf8;
    for (int line = 0; utf8.size() < kTextBytes * 3 / 2; ++line) {
      utf8 += "第" + std::to_string(line) + "行：小红书店铺的商品描述，包含中文标点与 ASCII text。\n";
    }
    std::string gbk = to_gbk(utf8);
    gbk.resize(kTextBytes);
    tolvane_test::write_file(text, gbk);
    if (!workspace::add_workspace_folder(folder.string(), "bench").ok() ||
        !workspace::add_workspace_folder(text_folder.string(), "text").ok()) {
      std::abort();
    }
  }

  tolvane_test::TempDir home;
  tolvane_test::ScopedEnv set_home{"HOME", home.path().string()};
  fs::path folder = home / "ws";
  fs::path text_folder = home / "texts";
  fs::path text = text_folder / "gbk.txt";
};

Fixture& fixture() {
  static Fixture instance;
  return instance;
}

struct Listed {
  std::string name;
  bool is_dir;
  off_t size;
  time_t modified;
};

void BM_List_Floor(benchmark::State& state) {
  const std::string folder = fixture().folder.string();
  for (auto _ : state) {
    std::vector<Listed> entries;
    DIR* dir = opendir(folder.c_str());
    while (const dirent* item = readdir(dir)) {
      struct stat info {};
      if (lstat((folder + "/" + item->d_name).c_str(), &info) != 0) continue;
      entries.push_back({item->d_name, S_ISDIR(info.st_mode), info.st_size, info.st_mtime});
    }
    closedir(dir);
    benchmark::DoNotOptimize(entries);
  }
}

void BM_List_Command(benchmark::State& state) {
  const std::string folder = fixture().folder.string();
  for (auto _ : state) {
    auto entries = workspace::list_directory(folder);
    if (!entries || entries->size() != kEntries) state.SkipWithError("list_directory failed");
    benchmark::DoNotOptimize(entries);
  }
}

void BM_Read_Floor(benchmark::State& state) {
  const std::string path = fixture().text.string();
  for (auto _ : state) {
    std::string bytes(workspace::kPreviewBytes, '\0');
    const int fd = open(path.c_str(), O_RDONLY);
    const ssize_t got = read(fd, bytes.data(), bytes.size());
    close(fd);
    if (got != static_cast<ssize_t>(bytes.size())) state.SkipWithError("short read");
    iconv_t converter = iconv_open("UTF-8", "GB18030");
    std::string out(bytes.size() * 2, '\0');
    char* in = bytes.data();
    std::size_t in_left = bytes.size();
    char* put = out.data();
    std::size_t out_left = out.size();
    iconv(converter, &in, &in_left, &put, &out_left);
    iconv_close(converter);
    out.resize(out.size() - out_left);
    benchmark::DoNotOptimize(out);
  }
}

void BM_Read_Command(benchmark::State& state) {
  const std::string path = fixture().text.string();
  for (auto _ : state) {
    auto text = workspace::read_workspace_file(path);
    if (!text) state.SkipWithError("read_workspace_file failed");
    benchmark::DoNotOptimize(text);
  }
}

BENCHMARK(BM_List_Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_List_Command)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read_Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read_Command)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return tolvane_bench::run_with_ratios(
      argc, argv,
      {{"List", "BM_List_Command", "BM_List_Floor", 1.5}, {"Read", "BM_Read_Command", "BM_Read_Floor", 1.5}});
}
