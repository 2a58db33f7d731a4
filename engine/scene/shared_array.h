// TSharedArray: an array that its copies share until one of them writes.
//
// Animated copies of a model each have their own animation surfaces (their
// deformed positions differ) but the same bone numbers and weights. Sharing
// those arrays keeps one copy in the cache for all of them while skinning.
// Reading never copies; any writing access (the non-const operator[],
// assign, resize, Mutable) first gives this array its own storage if another
// one shares it, so a write is never seen through a copy.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

template <typename T>
class TSharedArray {
 public:
  TSharedArray() = default;
  TSharedArray(std::initializer_list<T> values) : items_(std::make_shared<std::vector<T>>(values)) {}

  size_t size() const { return items_ ? items_->size() : 0; }
  bool empty() const { return size() == 0; }
  const T* data() const { return items_ ? items_->data() : nullptr; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size(); }
  const T& operator[](size_t i) const { return (*items_)[i]; }

  T& operator[](size_t i) { return Mutable()[i]; }
  void assign(size_t n, const T& value) { Mutable().assign(n, value); }
  void resize(size_t n) { Mutable().resize(n); }
  void clear() { items_.reset(); }

  // The array's own storage, copied first if another array shares it.
  std::vector<T>& Mutable() {
    if (!items_)
      items_ = std::make_shared<std::vector<T>>();
    else if (items_.use_count() > 1)
      items_ = std::make_shared<std::vector<T>>(*items_);
    return *items_;
  }

  // Whether this array and other read the same storage (for tests).
  bool SharesWith(const TSharedArray& other) const { return items_ && items_ == other.items_; }

 private:
  std::shared_ptr<std::vector<T>> items_;
};
