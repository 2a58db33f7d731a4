// tinygltf as the converter uses it: no picture decoding or encoding (only
// pictures' names go into kvx files) and no reading of external pictures.
#pragma once

#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>
