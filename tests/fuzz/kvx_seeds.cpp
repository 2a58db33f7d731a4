// Writes the model tests' sample kvx files into the folder argv[1], as seeds
// for the kvx reader's fuzz target.
#include <cstdio>
#include <string>

#include "engine/model/kvx_writer.h"
#include "media/media_module.h"
#include "tests/engine/model/kvx_samples.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  InitMedia();
  const std::string folder = argv[1];
  SaveKvx(kvx_samples::SkinnedModel(), folder + "/skinned.kvx");
  SaveKvx(kvx_samples::HierarchyModel(), folder + "/hierarchy.kvx");
  SaveKvx(kvx_samples::ColumnModel(40, 4, 6), folder + "/column.kvx");
  return 0;
}
