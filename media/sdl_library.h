// SDL2, opened when the first window opens, so that runs without a window do not load it and the
// many libraries it brings (lazy_library.h): the functions the windows call (the board monitor's,
// sim/window.cpp, and watch's live view, media/live_window.cpp), each expanding the list into
// pointers of its own namespace.
#pragma once

#include <SDL.h>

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

// The library's file name.
inline constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

}  // namespace media
