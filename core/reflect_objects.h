// The objects that carry values through the run-time type information: a
// string object (numbers travel as their decimal text in one) and arrays of
// one or more dimensions whose element type is given by a type tag.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/class_descriptor.h"
#include "core/object.h"

class StringObject : public Object {
 public:
  explicit StringObject(std::string text = "") : text(std::move(text)) {}
  std::string ToString() const override { return text; }
  static Ref<StringObject> Create(std::string text) { return MakeRef<StringObject>(std::move(text)); }

  std::string text;
};

// Elements are numbered through the whole array, the last dimension fastest.
// Number elements keep the width of their tag ("b" 1 byte unsigned, "s" 2
// unsigned, "i" 4, "l" 8, "f" 4, "d" 8); "$" elements are strings; any other
// tag (":Class", "[]i", ...) holds object references, and a new element of an
// array tag is an empty array of that element tag.
class ArrayObject : public Object {
 public:
  // Raises "Array dimension out of range" for a negative length and
  // "Array too large" when the element count does not fit in an int.
  static Ref<ArrayObject> Create(const std::string& tag, const std::vector<int>& dims);

  const std::string& Tag() const { return tag_; }
  int Dimensions() const { return int(dims_.size()); }
  // The product of the lengths of dimensions dim to the last; a dim outside
  // 0 .. Dimensions()-1 is taken as 0.
  int Length(int dim) const;
  int Count() const { return count_; }

  // Element index of the whole array; raises "Array index out of range".
  void Get(int index, ReflectValue& out) const;
  // Stores without a type test of object values (the caller tests the class).
  void Set(int index, const ReflectValue& in);

 private:
  ArrayObject() = default;
  void Check(int index) const;

  std::string tag_;
  std::vector<int> dims_;
  int count_ = 0;
  int width_ = 0;  // bytes per number element, 0 for strings and objects
  std::vector<unsigned char> numbers_;
  std::vector<std::string> strings_;
  std::vector<Ref<Object>> objects_;
};
