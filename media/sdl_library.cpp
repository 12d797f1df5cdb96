// SDL2's functions, opened on first use, and the canvas both windows draw on.
#include "sdl_library.h"

namespace media {

// Defines the pointers the header declares, fills them in one shared load, and builds a window,
// its renderer and its texture in that order, each tried only once the one before it exists.
ZK_SDL_FUNCTIONS(ZK_LAZY_POINTER)

bool LoadSdl(std::string& error) {
  return LoadOnce(
      [] { return LoadFunctions({"libSDL2-2.0.so.0"}, {ZK_SDL_FUNCTIONS(ZK_LAZY_ENTRY)}); }, error);
}

bool OpenSdlCanvas(const std::string& title, int width, int height, int textureWidth,
                   int textureHeight, Uint32 format, SDL_Window*& window, SDL_Renderer*& renderer,
                   SDL_Texture*& texture, std::string& error) {
  window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                            height, 0);
  if (window) {
    renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  // Renderer and texture are not reset here, so they must come in null: a stale one would pass
  // these tests after a failed step.
  if (renderer)
    texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, textureWidth,
                                textureHeight);
  if (texture) return true;
  error = std::string("cannot open a window: ") + SDL_GetError();
  return false;
}

}  // namespace media
