#pragma once

#include <string>

#include "platform/gdi/surface.h"

namespace script {

// Writes the surface as an 8-bit RGB PNG. The bytes depend on the pixels
// alone (no time stamp), so the same screen always gives the same file.
// False when the file cannot be written; no partial file is left behind.
bool WritePng(const std::string& path, const gdi::Surface& surface);

}  // namespace script
