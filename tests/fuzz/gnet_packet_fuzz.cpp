// Feeds arbitrary bytes to the replication packet parser: as one packed slot
// block, and as a run of packets from two peers into a host (without a network:
// the peers have no ENet peer, so relays go nowhere). Input layout for the
// second part: [peer byte][2-byte big-endian length][packet] ..., where a peer
// byte with its top bit set also runs a sync first.
#include <cstddef>
#include <cstdint>

#include "core/runtime_error.h"
#include "net/gnet.h"
#include "net/net_module.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InitNet();
  std::vector<GNetSlotValue> values;
  DecodeGNetSlots(data, size, values);

  Ref<TGNetHost> host = CreateGNetHost();
  SetGNetPeerLimit(host, 64);
  Ref<TGNetObject> own = CreateGNetObject(host);
  SetGNetInt(own, 0, 1);
  try {
    own->UnpackSlots(std::vector<uint8_t>(data, data + size));
  } catch (const RuntimeError&) {
    // Bad slot data is refused whole.
  }
  TGNetPeer* peers[2] = {host->AddPeer(nullptr), host->AddPeer(nullptr)};
  for (size_t p = 0; p + 3 <= size;) {
    const uint8_t selector = data[p];
    const size_t length = size_t(data[p + 1]) << 8 | data[p + 2];
    p += 3;
    const size_t n = length < size - p ? length : size - p;
    if (selector & 0x80) GNetSync(host);
    host->Receive(peers[selector & 1], data + p, n);
    p += n;
  }
  GNetSync(host);
  GNetSync(host);
  return 0;
}
