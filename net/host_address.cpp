/*
 * Maps names to IPv4 ints through getaddrinfo and back through getnameinfo, keeping the top byte
 * as the first dotted number; HostIp picks one entry from HostIps.
 */
#include "net/host_address.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>

std::vector<int> HostIps(const std::string& name) {
  std::vector<int> ips;
  // c_str would stop at an embedded NUL and so resolve a different name.
  if (name.empty() || name.find('\0') != std::string::npos) return ips;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // One entry per address rather than one per socket type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (getaddrinfo(name.c_str(), nullptr, &hints, &list) != 0) return ips;
  for (const addrinfo* a = list; a; a = a->ai_next) {
    if (a->ai_family != AF_INET || a->ai_addrlen < sizeof(sockaddr_in)) continue;
    // Entries too short for a sockaddr_in are skipped.
    ips.push_back(int(ntohl(reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr.s_addr)));
  }
  freeaddrinfo(list);
  return ips;
}

int HostIp(const std::string& name, int index) {
  if (index < 0) return 0;
  const std::vector<int> ips = HostIps(name);
  return size_t(index) < ips.size() ? ips[size_t(index)] : 0;
}

std::string DottedIP(int ip) {
  const uint32_t v = uint32_t(ip);
  return std::to_string(v >> 24) + "." + std::to_string((v >> 16) & 255) + "." +
         std::to_string((v >> 8) & 255) + "." + std::to_string(v & 255);
}

std::string HostName(int ip) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(uint32_t(ip));
  char name[NI_MAXHOST];
  // NI_NAMEREQD makes a failed lookup return an error instead of the numeric form, so the result
  // is "".
  if (getnameinfo(reinterpret_cast<const sockaddr*>(&a), sizeof a, name, sizeof name, nullptr, 0,
                  NI_NAMEREQD) != 0)
    return "";
  return name;
}
