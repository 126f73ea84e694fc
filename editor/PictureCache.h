#pragma once

#include "framework/GrowBuffer.h"
#include "kit/KitMemBitmap.h"
#include "sys/RecursiveLock.h"

#include <atomic>
#include <cstddef>

namespace lumeta {

// Decoded pictures shared by every editor of the process, keyed by
// resource number alone, in insertion order. Each entry belongs to a group
// (the editor's scale it is drawn at), and a group's pictures are decoded
// only when an editor first draws at it. Entries stay until the cache
// is destroyed, which deletes the pictures in entry order; pictures are
// only read after insertion, so editors draw from them without the lock.
// The lock guards the list work only and may be taken while a plug-in's
// lock is held, never the reverse.
class PictureCache {
 public:
  PictureCache() noexcept;
  ~PictureCache();
  PictureCache(const PictureCache&) = delete;
  PictureCache& operator=(const PictureCache&) = delete;

  // The one cache of the process, alive while the library is loaded.
  static PictureCache& Process() noexcept;  // [any-thread]

  // The picture of the first entry with that number that holds one; null
  // when there is none. Entries of failed loads are passed over, so a
  // retry that succeeds is found by every later lookup.
  KitMemBitmap* FindCachedPicture(int resourceId) noexcept;  // [any-thread]

  // Appends an entry and takes ownership of picture, which may be null (a
  // failed load, retried by the next request). When memory runs out the
  // picture is deleted and false returned. With bytes, picture is one of
  // their size awaiting its pixels, which DecodePending decodes; the bytes
  // must stay valid.
  // group is 0..kGroupCount - 1; any other number counts as 0.
  bool AddCachedPicture(int resourceId, KitMemBitmap* picture, const unsigned char* bytes = nullptr,
                        std::size_t size = 0, int group = 0) noexcept;  // [any-thread]
  // Decodes every picture of group (of every group with -1) still
  // awaiting its pixels; one whose bytes do not decode stays without and
  // draws nothing. Editors call it for their scale before they draw, so
  // no picture is read while it is being filled.
  void DecodePending(int group = -1) noexcept;  // [gui-thread, no lock]
  // Pictures of group still awaiting their pixels.
  int PendingCount(int group) const noexcept;  // [any-thread]

  int EntryCount() noexcept;  // [any-thread]

  static constexpr int kGroupCount = 3;

 private:
  struct Entry {
    int resourceId;
    KitMemBitmap* picture;
    const unsigned char* bytes;  // null once decoded
    std::size_t size;
    int group;
  };
  Entry EntryAt(int index) const noexcept;
  void StoreEntry(int index, const Entry& entry) noexcept;

  RecursiveLock lock_;
  GrowBuffer entries_;
  std::atomic<int> pending_[kGroupCount] = {};
};

}  // namespace lumeta
