// A ball shared by two processes over reliable UDP. Run one copy as the host,
// which owns the ball and moves it along a circle, and another as a guest,
// which sees the ball appear and follows its position:
//
//   networked_ball host 4790 &
//   networked_ball guest 4790
//
// Both sides run a frame loop that never blocks on the network: GNetSync sends
// what changed and takes in what arrived. The guest prints the positions it
// receives and stops after 60 changes; the host stops when the guest leaves.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "core/core_module.h"
#include "net/gnet.h"
#include "net/net_module.h"

namespace {

constexpr int kX = 0, kY = 1;  // the ball's slots
constexpr auto kFrame = std::chrono::milliseconds(16);

int Host(int port) {
  const Ref<TGNetHost> host = CreateGNetHost();
  if (!GNetListen(host.get(), port, "127.0.0.1")) {
    std::fprintf(stderr, "cannot listen on port %d\n", port);
    return 1;
  }
  const Ref<TGNetObject> ball = CreateGNetObject(host.get());
  bool guest_seen = false;
  for (int frame = 0; frame < 60 * 60; ++frame) {
    const float angle = frame * 0.05f;
    SetGNetFloat(ball.get(), kX, 10 * std::cos(angle));
    SetGNetFloat(ball.get(), kY, 10 * std::sin(angle));
    GNetSync(host.get());
    // The guest's own objects come and go with its connection.
    const size_t peers = host->Peers().size();
    if (peers) guest_seen = true;
    if (guest_seen && !peers) break;
    std::this_thread::sleep_for(kFrame);
  }
  return 0;
}

int Guest(int port) {
  const Ref<TGNetHost> host = CreateGNetHost();
  if (!GNetConnect(host.get(), "127.0.0.1", port, 5000)) {
    std::fprintf(stderr, "no host on port %d\n", port);
    return 1;
  }
  int changes = 0;
  for (int frame = 0; frame < 60 * 30 && changes < 60; ++frame) {
    GNetSync(host.get());
    for (const Ref<TGNetObject>& ball : GNetObjects(host.get(), 2)) {
      if (changes == 60) break;
      std::printf("ball at %6.2f %6.2f\n", GetGNetFloat(ball.get(), kX), GetGNetFloat(ball.get(), kY));
      ++changes;
    }
    std::this_thread::sleep_for(kFrame);
  }
  CloseGNetHost(host.get());
  return changes == 60 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || (std::strcmp(argv[1], "host") && std::strcmp(argv[1], "guest"))) {
    std::fprintf(stderr, "usage: networked_ball host|guest [port]\n");
    return 2;
  }
  InitCore();
  InitNet();
  const int port = argc > 2 ? std::atoi(argv[2]) : 4790;
  return std::strcmp(argv[1], "host") == 0 ? Host(port) : Guest(port);
}
