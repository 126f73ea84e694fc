#pragma once

// The panel's screenshot file.

#include <string>

#include "tests/host/Host.h"
#include "tests/host/checks/PanelPicture.h"

namespace lumeta {

bool SavePng(const std::string& path, const Picture& picture);
// A picture of width x height pixels, at any scale.
bool SavePngSized(const std::string& path, const Picture& picture, int width, int height);
bool LoadPng(const std::string& path, Picture& picture);
// Writes the screenshot to path and reads it back; a failure is the check's.
void SaveScreenshot(HostContext& host, const std::string& path, const Picture& shown);

}  // namespace lumeta
