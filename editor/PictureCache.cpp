#include "editor/PictureCache.h"

#include <cstring>

namespace lumeta {

namespace {
PictureCache gProcessCache;
}

PictureCache::PictureCache() noexcept : entries_(4096) {}

PictureCache::~PictureCache() {
  int count = static_cast<int>(entries_.Size() / sizeof(Entry));
  for (int i = 0; i < count; ++i) delete EntryAt(i).picture;
  entries_.Clear();
}

PictureCache& PictureCache::Process() noexcept { return gProcessCache; }

PictureCache::Entry PictureCache::EntryAt(int index) const noexcept {
  Entry entry;
  std::memcpy(&entry, entries_.Data() + static_cast<std::size_t>(index) * sizeof(Entry), sizeof(Entry));
  return entry;
}

KitMemBitmap* PictureCache::FindCachedPicture(int resourceId) noexcept {
  LockHold hold(lock_);
  int count = static_cast<int>(entries_.Size() / sizeof(Entry));
  for (int i = 0; i < count; ++i) {
    Entry entry = EntryAt(i);
    if (entry.resourceId == resourceId && entry.picture) return entry.picture;
  }
  return nullptr;
}

bool PictureCache::AddCachedPicture(int resourceId, KitMemBitmap* picture) noexcept {
  LockHold hold(lock_);
  std::size_t used = entries_.Size();
  if (!entries_.Resize(used + sizeof(Entry))) {
    delete picture;
    return false;
  }
  Entry entry = {resourceId, picture};
  std::memcpy(entries_.Data() + used, &entry, sizeof(Entry));
  return true;
}

int PictureCache::EntryCount() noexcept {
  LockHold hold(lock_);
  return static_cast<int>(entries_.Size() / sizeof(Entry));
}

}  // namespace lumeta
