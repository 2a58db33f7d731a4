// Wavefront OBJ (with its MTL materials) to a kvx model description.
//
// One static mesh: vertices are the distinct position / texture / normal
// combinations the faces use, polygons are split into fans, and faces are
// grouped into one triangle list per material. OBJ is right-handed with
// texture v counting up; kvx is left-handed with v counting down, so z and v
// are mirrored and the corner order is reversed to keep the front faces.
#pragma once

#include <string>

#include "engine/model/kvx_writer.h"

// Throws std::runtime_error with a message naming the file (and line) for a
// file that cannot be read or a face that names a missing vertex.
KvxModel ImportObj(const std::string& path);
