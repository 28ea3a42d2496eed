#pragma once

// The fonts shipped inside the binary: registers them with the font database
// once per process. Returns false when one of them could not be loaded.
namespace assets {

bool registerFonts();

inline constexpr const char *logoPath = ":/logo.svg";

} // namespace assets
