/*
 * Holds the process's shared pictures as a list of entries in a raw byte buffer, searched in order
 * under a lock. A picture can be added with its encoded bytes and filled in later by
 * DecodePending. An atomic count per group tells, without the lock, whether any decoding is left.
 */
#include "editor/PictureCache.h"

#include "kit/KitPng.h"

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
  // Copied out by value, so the result does not point into storage that a later Resize may move.
  // Changes must go back through StoreEntry.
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

void PictureCache::StoreEntry(int index, const Entry& entry) noexcept {
  std::memcpy(entries_.Data() + static_cast<std::size_t>(index) * sizeof(Entry), &entry, sizeof(Entry));
}

bool PictureCache::AddCachedPicture(int resourceId, KitMemBitmap* picture, const unsigned char* bytes,
                                    std::size_t size, int group) noexcept {
  // The stored group later indexes pending_, so it must be in range here.
  if (group < 0 || group >= kGroupCount) group = 0;
  LockHold hold(lock_);
  std::size_t used = entries_.Size();
  if (!entries_.Resize(used + sizeof(Entry))) {
    // Ownership passed with the call, so the caller must not delete the picture after a failure.
    delete picture;
    return false;
  }
  // Without a picture the bytes are dropped, so DecodePending never meets an entry that has bytes
  // but a null picture.
  const bool pending = picture && bytes;
  StoreEntry(static_cast<int>(used / sizeof(Entry)),
             Entry{resourceId, picture, pending ? bytes : nullptr, size, group});
  if (pending) pending_[group].fetch_add(1, std::memory_order_release);
  return true;
}

int PictureCache::PendingCount(int group) const noexcept {
  if (group < 0 || group >= kGroupCount) return 0;
  return pending_[group].load(std::memory_order_acquire);
}

void PictureCache::DecodePending(int group) noexcept {
  bool any = false;
  // Once the group is decoded, each further draw ends here without taking the lock.
  for (int g = 0; g < kGroupCount; ++g) any = any || ((group < 0 || g == group) && PendingCount(g) > 0);
  if (!any) return;
  // Decoded under the lock: an editor of another instance that draws at
  // the same moment waits here until the pixels are complete.
  LockHold hold(lock_);
  int count = static_cast<int>(entries_.Size() / sizeof(Entry));
  for (int i = 0; i < count; ++i) {
    Entry entry = EntryAt(i);
    if (!entry.bytes || (group >= 0 && entry.group != group)) continue;
    KitMemBitmap* decoded = KitDecodePng(entry.bytes, entry.size);
    if (decoded) entry.picture->TakePixels(*decoded);
    delete decoded;
    // Cleared even when decoding failed, so the entry is neither tried again nor counted down
    // twice.
    entry.bytes = nullptr;
    StoreEntry(i, entry);
    // Lowered only after the pixels are in place: a thread that reads 0 in PendingCount skips the
    // lock and goes straight on to draw.
    pending_[entry.group].fetch_sub(1, std::memory_order_release);
  }
}

int PictureCache::EntryCount() noexcept {
  LockHold hold(lock_);
  return static_cast<int>(entries_.Size() / sizeof(Entry));
}

}  // namespace lumeta
