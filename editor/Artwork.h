// The editor's compiled-in artwork and glyphs, made known to the GUI kit once per process: sizes
// and decoders only, nothing is decoded until an editor first draws a bitmap. No display is
// touched; any thread.
#pragma once

namespace vnx {

void registerArtwork();

}  // namespace vnx
