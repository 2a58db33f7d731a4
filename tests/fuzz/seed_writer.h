// What the seed programs share: writing one seed file into the corpus folder
// given on the command line.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

class SeedWriter {
 public:
  SeedWriter(int argc, char** argv) {
    if (argc != 2) {
      std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
      std::exit(2);
    }
    dir_ = argv[1];
  }

  template <class Bytes>
  void Write(const std::string& name, const Bytes& bytes) {
    std::ofstream out(dir_ + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "cannot write %s/%s\n", dir_.c_str(), name.c_str());
      std::exit(1);
    }
  }

 private:
  std::string dir_;
};
