#pragma once

#include "framework/GrowBuffer.h"
#include "kit/KitMemBitmap.h"
#include "sys/RecursiveLock.h"

namespace lumeta {

// Decoded pictures shared by every editor of the process, keyed by
// resource number alone, in insertion order. Entries stay until the cache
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
  // picture is deleted and false returned.
  bool AddCachedPicture(int resourceId, KitMemBitmap* picture) noexcept;  // [any-thread]

  int EntryCount() noexcept;  // [any-thread]

 private:
  struct Entry {
    int resourceId;
    KitMemBitmap* picture;
  };
  Entry EntryAt(int index) const noexcept;

  RecursiveLock lock_;
  GrowBuffer entries_;
};

}  // namespace lumeta
