// The executable exports no code to the libraries it loads. Were a function of it exported (a
// copy of C++ library code WebKit also holds, say), the dynamic linker would bind WebKit's and
// JavaScriptCore's calls to that copy instead of their own.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Exported {
  std::string name;
  unsigned type;
};

template <typename T>
T read_at(const std::vector<char>& image, std::size_t offset) {
  T value{};
  if (offset + sizeof(T) > image.size()) throw std::runtime_error("the ELF file is cut short");
  std::memcpy(&value, image.data() + offset, sizeof(T));
  return value;
}

// The symbols a 64-bit ELF file offers others to bind to: the defined, non-local ones of its dynamic
// symbol table.
std::vector<Exported> exported_symbols(const std::string& path) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  std::vector<char> image(static_cast<std::size_t>(file.tellg()));
  file.seekg(0);
  file.read(image.data(), static_cast<std::streamsize>(image.size()));
  const auto header = read_at<Elf64_Ehdr>(image, 0);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64) {
    throw std::runtime_error(path + " is not a 64-bit ELF file");
  }
  std::vector<Exported> found;
  for (unsigned i = 0; i < header.e_shnum; ++i) {
    const auto section = read_at<Elf64_Shdr>(image, header.e_shoff + std::size_t{i} * header.e_shentsize);
    if (section.sh_type != SHT_DYNSYM) continue;
    const auto names = read_at<Elf64_Shdr>(image, header.e_shoff + std::size_t{section.sh_link} * header.e_shentsize);
    for (std::size_t at = 0; at + sizeof(Elf64_Sym) <= section.sh_size; at += sizeof(Elf64_Sym)) {
      const auto symbol = read_at<Elf64_Sym>(image, section.sh_offset + at);
      if (symbol.st_shndx == SHN_UNDEF || ELF64_ST_BIND(symbol.st_info) == STB_LOCAL) continue;
      if (symbol.st_name >= names.sh_size) throw std::runtime_error("a symbol's name lies outside its table");
      found.push_back({std::string(image.data() + names.sh_offset + symbol.st_name), ELF64_ST_TYPE(symbol.st_info)});
    }
  }
  return found;
}

TEST(ExportsTest, TheProgramExportsNoFunction) {
  const auto symbols = exported_symbols(TOLVANE_EXECUTABLE);
  // What a program always exports, the data it takes over from the C and C++ libraries (stdout,
  // std::cout and the like), is there.
  ASSERT_FALSE(symbols.empty());
  std::vector<std::string> functions;
  for (const auto& symbol : symbols) {
    if (symbol.type == STT_FUNC || symbol.type == STT_GNU_IFUNC) functions.push_back(symbol.name);
  }
  EXPECT_TRUE(functions.empty()) << functions.size() << " functions exported, the first " << functions.front();
}

}  // namespace
