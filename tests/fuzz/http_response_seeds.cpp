// Writes a few small HTTP responses into the folder given as argv[1].
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string dir = argv[1];
  const struct {
    const char* name;
    const char* bytes;
  } seeds[] = {
      {"ok.http", "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 5\r\n\r\nhello"},
      {"not_found.http", "HTTP/1.1 404 Not Found\nServer: test\n\nmissing"},
      {"cut.http", "HTTP/1.0 200 OK\r\nContent-Length: 4\r\n"},
  };
  for (const auto& s : seeds) std::ofstream(dir + "/" + s.name, std::ios::binary) << s.bytes;
  return 0;
}
