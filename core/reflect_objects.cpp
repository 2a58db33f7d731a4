/*
 * Implements ArrayObject: Create sizes the element storage from the tag and the dimension lengths,
 * and Get and Set move one element between that storage and a ReflectValue. Number elements sit
 * packed in one byte vector at their tag's width, while strings and object references use their
 * own vectors, and each array fills only the one its tag selects. Get and Set both run Check
 * first, so every element access is tested against count_.
 */
#include "core/reflect_objects.h"

#include <cstring>
#include <limits>

#include "core/runtime_error.h"

namespace {

// Tags must match exactly: "b" gives 1 but "bb" gives 0. Create uses 0 to choose string or object
// storage.
int NumberWidth(const std::string& tag) {
  if (tag == "b") return 1;
  if (tag == "s") return 2;
  if (tag == "i" || tag == "f") return 4;
  if (tag == "l" || tag == "d") return 8;
  return 0;
}

}  // namespace

Ref<ArrayObject> ArrayObject::Create(const std::string& tag, const std::vector<int>& dims) {
  // The count grows in 64 bits and is tested after each factor. For example, dims {50000, 50000}
  // fails at the second factor (2.5e9) before anything is allocated.
  std::int64_t count = 1;
  for (int n : dims) {
    if (n < 0) throw RuntimeError("Array dimension out of range");
    count *= n;
    if (count > std::numeric_limits<int>::max()) throw RuntimeError("Array too large");
  }
  Ref<ArrayObject> array(new ArrayObject);
  array->tag_ = tag;
  // An empty dims list gives a one-dimensional array of length 0, so Dimensions() is 1 and Count()
  // is 0.
  array->dims_ = dims.empty() ? std::vector<int>{0} : dims;
  // The loop leaves count at 1 for an empty list, because an empty product is 1.
  if (dims.empty()) count = 0;
  array->count_ = int(count);
  array->width_ = NumberWidth(tag);
  if (array->width_) {
    // Numbers start as zero bytes, count times width. For example, tag "s" with dims {3, 4} gives
    // 12 elements in 24 bytes.
    array->numbers_.assign(std::size_t(count) * array->width_, 0);
  } else if (tag == "$") {
    array->strings_.resize(std::size_t(count));
  } else {
    array->objects_.resize(std::size_t(count));
    if (!tag.empty() && tag[0] == '[') {
      // For "[]i", the element tag is "i", the text after the first ']'. Each slot gets its own
      // zero-length array, so no slot starts null.
      std::string element = tag.substr(tag.find(']') + 1);
      for (auto& slot : array->objects_) slot = Create(element, {0});
    }
  }
  return array;
}

int ArrayObject::Length(int dim) const {
  if (dim < 0 || dim >= Dimensions()) dim = 0;
  std::int64_t n = 1;
  // For dims {3, 4, 5}: Length(1) multiplies 4 by 5 to get 20, and Length(0) gives 60.
  for (std::size_t i = std::size_t(dim); i < dims_.size(); ++i) n *= dims_[i];
  return int(n);
}

void ArrayObject::Check(int index) const {
  if (index < 0 || index >= count_) throw RuntimeError("Array index out of range");
}

void ArrayObject::Get(int index, ReflectValue& out) const {
  Check(index);
  if (width_) {
    // Bytes are copied in host byte order, so the stored layout is only meant for this class's own
    // Get and Set.
    const unsigned char* p = numbers_.data() + std::size_t(index) * width_;
    if (tag_ == "b") {
      out.i = p[0];
    } else if (tag_ == "s") {
      std::uint16_t v;
      std::memcpy(&v, p, 2);
      out.i = v;
    } else if (tag_ == "i") {
      std::int32_t v;
      std::memcpy(&v, p, 4);
      out.i = v;
    } else if (tag_ == "l") {
      std::memcpy(&out.i, p, 8);
    } else if (tag_ == "f") {
      float v;
      std::memcpy(&v, p, 4);
      out.d = v;
    } else {
      std::memcpy(&out.d, p, 8);
    }
    // Both numeric fields are filled. Integer tags copy i into d, so a "s" element holding 65535
    // gives i 65535 and d 65535.0. "f" and "d" set i to 0.
    if (tag_ == "f" || tag_ == "d") {
      out.i = 0;
    } else {
      out.d = double(out.i);
    }
  } else if (tag_ == "$") {
    out.s = strings_[std::size_t(index)];
  } else {
    out.o = objects_[std::size_t(index)];
  }
}

void ArrayObject::Set(int index, const ReflectValue& in) {
  Check(index);
  if (width_) {
    unsigned char* p = numbers_.data() + std::size_t(index) * width_;
    if (tag_ == "b") {
      // Integer tags keep only the low bits of in.i: 300 stored as "b" reads back as 44.
      p[0] = static_cast<unsigned char>(in.i);
    } else if (tag_ == "s") {
      auto v = static_cast<std::uint16_t>(in.i);
      std::memcpy(p, &v, 2);
    } else if (tag_ == "i") {
      // Going through uint32 keeps the low 32 bits, so 0x100000005 is stored as 5.
      auto v = static_cast<std::int32_t>(static_cast<std::uint32_t>(in.i));
      std::memcpy(p, &v, 4);
    } else if (tag_ == "l") {
      std::memcpy(p, &in.i, 8);
    } else if (tag_ == "f") {
      // "f" and "d" read only in.d, so a caller must fill d even when it holds a whole number.
      auto v = static_cast<float>(in.d);
      std::memcpy(p, &v, 4);
    } else {
      std::memcpy(p, &in.d, 8);
    }
  } else if (tag_ == "$") {
    strings_[std::size_t(index)] = in.s;
  } else {
    objects_[std::size_t(index)] = in.o;
  }
}
