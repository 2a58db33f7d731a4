// N1: replicated objects on loopback.
//
// One server host owns 1,000 objects; three client hosts in the same process
// mirror them. Each iteration every object changes one int slot (300 ... 65535,
// so 3 bytes on the wire) and one float slot (5 bytes), the server syncs, and
// the hosts sync until every client has all 1,000 changes: one replication
// round. Counters: rounds per second, the application payload per round and
// what ENet put on the wire per round.
//
// The baseline in the same run does the same round with bare ENet hosts: the
// same 1,000 ten-byte reliable packets, each shared by the three clients,
// serviced until every client has them all. The gap is the replication layer's cost.
// A second pair measures a sync with nothing to do against one bare service
// call.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

#include "tests/net/gnet_fixture.h"

namespace {

constexpr int kObjects = 1000;
constexpr int kClients = 3;
// Header, int slot (0xA0 + i, 2 bytes), float slot (0xC1, 4 bytes).
constexpr int kPayloadBytes = 2 + 3 + 5;

struct GNetStar {
  Ref<TGNetHost> server = ListeningHost();
  std::array<Ref<TGNetHost>, kClients> clients;
  std::vector<Ref<TGNetObject>> objects;

  GNetStar() {
    for (Ref<TGNetHost>& c : clients) {
      c = CreateGNetHost();
      ConnectServed(c, server);
    }
    for (int i = 0; i < kObjects; ++i) {
      objects.push_back(CreateGNetObject(server));
      SetGNetInt(objects.back(), 0, 300);
      SetGNetFloat(objects.back(), 1, 0);
    }
    Round([](TGNetHost* c) { return int(GNetObjects(c, 1).size()); });
  }

  // Syncs everyone until each client has reported kObjects objects through
  // `count` (summed over its syncs).
  template <class Count>
  void Round(Count count) {
    GNetSync(server);
    std::array<int, kClients> got{};
    for (bool done = false; !done;) {
      done = true;
      for (int k = 0; k < kClients; ++k) {
        GNetSync(clients[size_t(k)]);
        got[size_t(k)] += count(clients[size_t(k)].get());
        done = done && got[size_t(k)] >= kObjects;
      }
      GNetSync(server);
    }
  }
};

GNetStar& Star() {
  static GNetStar* star = new GNetStar;
  return *star;
}

void BM_ReplicationRound(benchmark::State& state) {
  GNetStar& star = Star();
  const enet_uint32 sent_before = star.server->_enetHost->totalSentData;
  int value = 300;
  for (auto _ : state) {
    value = value == 65535 ? 300 : value + 1;
    for (const Ref<TGNetObject>& o : star.objects) {
      SetGNetInt(o, 0, value);
      SetGNetFloat(o, 1, float(value) * 0.5f);
    }
    star.Round([](TGNetHost* c) { return int(GNetObjects(c, 2).size()); });
  }
  const double rounds = double(state.iterations());
  state.counters["rounds/s"] = benchmark::Counter(rounds, benchmark::Counter::kIsRate);
  state.counters["payload_bytes/round"] = double(kObjects * kClients * kPayloadBytes);
  state.counters["wire_bytes/round"] = double(star.server->_enetHost->totalSentData - sent_before) / rounds;
}
BENCHMARK(BM_ReplicationRound)->Unit(benchmark::kMillisecond);

void BM_IdleSync(benchmark::State& state) {
  GNetStar& star = Star();
  for (auto _ : state) GNetSync(star.server);
}
BENCHMARK(BM_IdleSync);

// The same traffic with bare ENet hosts.
struct ENetStar {
  ENetHost* server = nullptr;
  std::array<ENetHost*, kClients> clients{};
  std::vector<ENetPeer*> peers;

  ENetStar() {
    InitNet();
    ENetAddress address;
    address.host = htonl(0x7F000001);
    address.port = 0;
    server = enet_host_create(&address, kClients, 1, 0, 0);
    for (ENetHost*& c : clients) {
      c = enet_host_create(nullptr, 1, 1, 0, 0);
      ENetAddress to = address;
      to.port = server->address.port;
      enet_host_connect(c, &to, 1, 0);
    }
    while (peers.size() < size_t(kClients)) {
      ENetEvent e;
      for (ENetHost* c : clients) enet_host_service(c, &e, 1);
      while (enet_host_service(server, &e, 0) > 0)
        if (e.type == ENET_EVENT_TYPE_CONNECT) peers.push_back(e.peer);
    }
  }

  void Round(uint8_t value) {
    const uint8_t packet[kPayloadBytes] = {0x20, 0x01, 0xA0, 0x01, value, 0xC1, 0x43, 0x96, 0x00, value};
    for (int i = 0; i < kObjects; ++i) {
      // One packet shared by the three peers, as ENet allows.
      ENetPacket* shared = enet_packet_create(packet, sizeof packet, ENET_PACKET_FLAG_RELIABLE);
      for (ENetPeer* p : peers) enet_peer_send(p, 0, shared);
    }
    enet_host_flush(server);
    std::array<int, kClients> got{};
    for (bool done = false; !done;) {
      done = true;
      ENetEvent e;
      for (int k = 0; k < kClients; ++k) {
        while (enet_host_service(clients[size_t(k)], &e, 0) > 0) {
          if (e.type != ENET_EVENT_TYPE_RECEIVE) continue;
          ++got[size_t(k)];
          enet_packet_destroy(e.packet);
        }
        done = done && got[size_t(k)] >= kObjects;
      }
      while (enet_host_service(server, &e, 0) > 0) {
      }
    }
  }
};

ENetStar& BareStar() {
  static ENetStar* star = new ENetStar;
  return *star;
}

void BM_BareENetRound(benchmark::State& state) {
  ENetStar& star = BareStar();
  const enet_uint32 sent_before = star.server->totalSentData;
  uint8_t value = 0;
  for (auto _ : state) star.Round(++value);
  const double rounds = double(state.iterations());
  state.counters["rounds/s"] = benchmark::Counter(rounds, benchmark::Counter::kIsRate);
  state.counters["payload_bytes/round"] = double(kObjects * kClients * kPayloadBytes);
  state.counters["wire_bytes/round"] = double(star.server->totalSentData - sent_before) / rounds;
}
BENCHMARK(BM_BareENetRound)->Unit(benchmark::kMillisecond);

void BM_BareENetIdleService(benchmark::State& state) {
  ENetStar& star = BareStar();
  ENetEvent e;
  for (auto _ : state) enet_host_service(star.server, &e, 0);
}
BENCHMARK(BM_BareENetIdleService);

}  // namespace

BENCHMARK_MAIN();
