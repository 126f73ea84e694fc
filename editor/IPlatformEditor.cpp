/*
 * Supplies the picture loading shared by the window layers, passing the stored finder and module
 * to the PNG resource functions, and a lock check that does nothing unless thread checks are
 * compiled in.
 */
#include "editor/IPlatformEditor.h"

#include "editor/PngResource.h"
#include "framework/IEffectBase.h"

namespace lumeta {

IPlatformEditor::IPlatformEditor(IEffectBase* plugin, int width, int height, int frameRate,
                                 ResourceFinder finder) noexcept
    : IEditor(plugin, width, height, frameRate), finder_(finder) {}

void IPlatformEditor::CheckLockFree(const char* where) const noexcept {
#if defined(LUMETA_THREAD_CHECKS)
  // An editor without a plug-in has no lock to check.
  if (Plugin()) LUMETA_CHECK_LOCK_FREE(Plugin()->Lock(), where);
#endif
  (void)where;
}

bool IPlatformEditor::FindPictureBytes(int resourceId, const char* fileName, const unsigned char** data,
                                       std::size_t* size) noexcept {
  // Uses the same finder and module as LoadPictureResource, so both look up the same resource.
  return FindPngResource(finder_, instance_, resourceId, fileName, data, size);
}

KitMemBitmap* IPlatformEditor::LoadPictureResource(int resourceId, const char* fileName) noexcept {
  return LoadPngResource(finder_, instance_, resourceId, fileName);
}

}  // namespace lumeta
