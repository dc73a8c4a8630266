// tolvane-asset-packer <input> <symbol> <blob-out> <table-cpp-out> <blob-asm-out>
//
// Run by the build (tolvane_pack_assets); see collect.hpp and emit.hpp for what it writes.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

#include "collect.hpp"
#include "emit.hpp"

namespace {

// The symbol ends up in assembly and C++ names, so `icons_2` passes while `2icons`, `my-icons` and
// an empty name are refused.
bool is_c_identifier(std::string_view name) {
  // Taking unsigned char keeps bytes above 127 from reaching isalnum as negative values, which is
  // undefined.
  const auto word_char = [](unsigned char c) { return std::isalnum(c) != 0 || c == '_'; };
  return !name.empty() && std::isdigit(static_cast<unsigned char>(name.front())) == 0 &&
         std::all_of(name.begin(), name.end(), word_char);
}

int fail(std::string_view message) {
  std::cerr << "tolvane-asset-packer: " << message << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  using namespace tolvane_asset_packer;
  // The program name counts too, so five arguments make 6.
  if (argc != 6)
    return fail("usage: tolvane-asset-packer <input> <symbol> <blob-out> <table-cpp-out> <blob-asm-out>");
  const fs::path input = argv[1];
  const std::string_view symbol = argv[2];
  const fs::path blob = argv[3];
  if (!is_c_identifier(symbol)) return fail(std::string(symbol) + " is not a C identifier");

  auto pack = collect(input);
  if (!pack) return fail(pack.error());
  // The braced list runs all three writers, left to right, before the loop checks any result: a
  // failed blob write doesn't stop the others, and the first error in list order is reported.
  for (const auto& written : {write_blob(blob, *pack), write_table_source(argv[4], symbol, *pack),
                              write_blob_assembly(argv[5], symbol, blob)}) {
    if (!written) return fail(written.error());
  }
  return 0;
}
