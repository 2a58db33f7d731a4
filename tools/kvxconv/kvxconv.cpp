// kvxconv: converts Wavefront OBJ and glTF 2.0 models into kvx files.
//
//   kvxconv <input.obj|input.gltf|input.glb> <output.kvx>
//
// Prints what it wrote, or a message saying what it could not convert, and
// exits with status 0 on success and 1 on failure.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "media/media_module.h"
#include "media/stream_exception.h"
#include "tools/kvxconv/gltf_import.h"
#include "tools/kvxconv/kvx_counts.h"
#include "tools/kvxconv/obj_import.h"

namespace {

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kvxconv <input.obj|input.gltf|input.glb> <output.kvx>\n");
    return 1;
  }
  InitMedia();
  const std::string input = argv[1], output = argv[2];
  try {
    std::vector<std::string> warnings;
    KvxModel model;
    if (EndsWith(input, ".obj")) {
      model = ImportObj(input);
    } else if (EndsWith(input, ".gltf") || EndsWith(input, ".glb")) {
      model = ImportGltf(input, warnings);
    } else {
      std::fprintf(stderr, "kvxconv: %s: not an .obj, .gltf or .glb file\n", input.c_str());
      return 1;
    }
    SaveKvx(model, output);
    for (const std::string& w : warnings) std::fprintf(stderr, "kvxconv: warning: %s\n", w.c_str());
    const KvxCounts c = CountKvx(model);
    std::printf("%s: %d nodes, %d meshes, %d bones, %d frames\n", output.c_str(), c.nodes, c.meshes, c.bones,
                c.frames);
    return 0;
  } catch (const TStreamException&) {
    std::fprintf(stderr, "kvxconv: %s: cannot be written\n", output.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kvxconv: %s\n", e.what());
  }
  return 1;
}
