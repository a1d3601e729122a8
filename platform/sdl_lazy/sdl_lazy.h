#pragma once
// The game links no SDL library: every SDL2, SDL2_ttf and SDL2_image function it calls is a
// stand-in (sdl_lazy.cpp) that opens the library on its first call and goes on to the real one.
// SDL or SDL_ttf that can't be opened at a call is a logged error and the end of the process; the
// window back end asks LoadError first and runs headless instead. SDL_image is opened at its
// first call only (pictures decoded or saved); without it those calls fail, logged once.
#include <string>

namespace qb::sdl {

/// Opens SDL and SDL_ttf now; empty when both are there, else why one is not.
std::string LoadError();

}  // namespace qb::sdl
