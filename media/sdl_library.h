// SDL2, opened when the first window opens, so that runs without a window do not load it and the
// many libraries it brings (lazy_library.h): the functions the windows call (the board monitor's,
// sim/window.cpp, and watch's live view, media/live_window.cpp), one set of pointers in media.
#pragma once

#include <SDL.h>

#include <string>

#include "lazy_library.h"

// clang-format off
#define ZK_SDL_FUNCTIONS(X) \
  X(SDL_CreateRenderer) X(SDL_CreateTexture) X(SDL_CreateWindow)                                   \
  X(SDL_DestroyRenderer) X(SDL_DestroyTexture) X(SDL_DestroyWindow)                                \
  X(SDL_GetCurrentVideoDriver) X(SDL_GetDisplayUsableBounds) X(SDL_GetError) X(SDL_GetTicks64)     \
  X(SDL_Init) X(SDL_PollEvent) X(SDL_Quit) X(SDL_RenderClear) X(SDL_RenderCopy)                    \
  X(SDL_RenderPresent) X(SDL_SetHint) X(SDL_SetWindowTitle) X(SDL_ShowCursor)                      \
  X(SDL_StartTextInput) X(SDL_UpdateTexture) X(SDL_WaitEventTimeout) X(SDL_getenv)
// clang-format on

namespace media {

ZK_SDL_FUNCTIONS(ZK_LAZY_EXTERN)

// Opens the library (once); false with the reason when it cannot be had.
bool LoadSdl(std::string& error);

// A window of width x height with a renderer (the accelerated one, else the software one) and a
// streaming texture of textureWidth x textureHeight in `format`; false with the reason, and
// whatever was made is left for the caller's clean-up.
bool OpenSdlCanvas(const std::string& title, int width, int height, int textureWidth,
                   int textureHeight, Uint32 format, SDL_Window*& window, SDL_Renderer*& renderer,
                   SDL_Texture*& texture, std::string& error);

}  // namespace media
