// Writes a few runs of replication packets into the folder given as argv[1],
// in the layout gnet_packet_fuzz reads: [peer][2-byte length][packet] ...
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Appends one record: the peer byte, then the packet length big-endian in two bytes (a 15-byte
// packet gives 0x00, 0x0F), then the packet itself.
void Add(Bytes& run, int peer, const Bytes& packet) {
  run.push_back(uint8_t(peer));
  run.push_back(uint8_t(packet.size() >> 8));
  run.push_back(uint8_t(packet.size()));
  run.insert(run.end(), packet.begin(), packet.end());
}

void Save(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string dir = argv[1];
  Bytes lifecycle;
  Add(lifecycle, 0, {0x10, 0x07, 0x83, 0xC8, 0xC0, 0x3F, 0x80, 0x00, 0x00, 0x7F, 0x00, 0x03, 'a', 'b', 'c'});
  // 0x80 sets the top bit, so the fuzz target syncs the host before this packet; the low bit, 0
  // here, still picks the first peer.
  Add(lifecycle, 0x80, {0x20, 0x07, 0xA3, 0x01, 0x2C, 0x41, 0x3C, 0x00});
  Add(lifecycle, 1, {0x50, 0x02, 0x80, 0x01});
  Add(lifecycle, 0x80, {0x30, 0x07});
  Save(dir + "/lifecycle.bin", lifecycle);
  Bytes two_peers;
  Add(two_peers, 0, {0x10, 0x01, 0x80, 0x01});
  Add(two_peers, 1, {0x10, 0x01, 0x23, 0xFF, 0xFF, 0xFF, 0xFF});
  Add(two_peers, 1, {0x20, 0x02, 0x80, 0x05});
  Add(two_peers, 0x81, {0x30, 0x01});
  Save(dir + "/two_peers.bin", two_peers);
  // No record framing: this seed is aimed at the target's first step, which decodes the whole
  // input as one slot block.
  Save(dir + "/slots.bin", {0x83, 0xC8, 0xA3, 0x01, 0x2C, 0x23, 0xFF, 0xFF, 0xFF, 0xFF});
  return 0;
}
