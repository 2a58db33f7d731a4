// Writes a few small text files into the folder given as argv[1]: each
// byte-order mark, plain Latin-1, numbers and hexadecimal lines.
#include <fstream>
#include <string>

namespace {
void Save(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string dir = argv[1];
  Save(dir + "/latin1.txt", "caf\xE9\r\nline two\n");
  Save(dir + "/utf8.txt", "\xEF\xBB\xBFh\xC3\xA9llo \xE2\x82\xAC \xF0\x9F\x98\x80\r\n");
  Save(dir + "/utf16le.txt", std::string("\xFF\xFEh\0\xAC\x20\x3D\xD8\x00\xDE\r\0\n\0", 14));
  Save(dir + "/utf16be.txt", std::string("\xFE\xFF\0h\x20\xAC\r\0\n\0", 10));
  Save(dir + "/numbers.txt", "-42\r\n  $1F\r\n%101\r\n2.5e3\r\n");
  Save(dir + "/hex.txt",
       "000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F\r\n2021\r\nend\r\n");
  return 0;
}
