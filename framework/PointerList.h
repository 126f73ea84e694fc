#pragma once

#include "framework/GrowBuffer.h"

#include <cstring>

namespace lumeta {

// An ordered list of owned object pointers. An index outside the list gives
// none; deleting all objects runs from the last element to the first.
template <typename T>
class PointerList {
 public:
  PointerList() noexcept : buffer_(4096) {}
  ~PointerList() { DeleteAll(); }
  PointerList(const PointerList&) = delete;
  PointerList& operator=(const PointerList&) = delete;

  int Count() const noexcept { return static_cast<int>(buffer_.Size() / sizeof(T*)); }

  T* Get(int index) const noexcept {
    if (index < 0 || index >= Count()) return nullptr;
    T* item;
    std::memcpy(&item, buffer_.Data() + static_cast<std::size_t>(index) * sizeof(T*), sizeof(T*));
    return item;
  }

  // Takes ownership; answers false (and keeps nothing) when memory runs out.
  bool Add(T* item) noexcept { return Insert(Count(), item); }

  bool Insert(int index, T* item) noexcept {
    int count = Count();
    if (index < 0) index = 0;
    if (index > count) index = count;
    if (!buffer_.Resize(buffer_.Size() + sizeof(T*))) return false;
    unsigned char* base = buffer_.Data();
    std::memmove(base + (index + 1) * sizeof(T*), base + index * sizeof(T*),
                 static_cast<std::size_t>(count - index) * sizeof(T*));
    std::memcpy(base + index * sizeof(T*), &item, sizeof(T*));
    return true;
  }

  void DeleteAll() noexcept {
    for (int i = Count() - 1; i >= 0; --i) delete Get(i);
    buffer_.Clear();
  }

 private:
  GrowBuffer buffer_;
};

}  // namespace lumeta
