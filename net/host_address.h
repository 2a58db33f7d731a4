// Host names and IPv4 addresses through the system's resolver. Addresses are
// ints with the first number of the dotted form in the top byte.
#pragma once

#include <string>
#include <vector>

// Every IPv4 address of `name` in the resolver's order (a dotted address gives
// itself); empty when it does not resolve.
std::vector<int> HostIps(const std::string& name);
// HostIps(name)[index], or 0 when there is no such entry.
int HostIp(const std::string& name, int index = 0);
// "a.b.c.d", top byte first.
std::string DottedIP(int ip);
// The resolver's name for the address, or "".
std::string HostName(int ip);
