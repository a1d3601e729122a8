#pragma once
// The game links no SDL library: every SDL2, SDL2_ttf and SDL2_image function it calls is a
// stand-in (sdl_lazy.cpp) that opens the library on its first call and goes on to the real one.
// A library that can't be opened at a call is a logged error and the end of the process, as a
// missing library was before it was opened lazily.
#include <string>

namespace qb::sdl {

/// Opens the three libraries now; empty when they are all there, else why one is not.
std::string LoadError();

/// True when SDL2 is already in the process (opened by an earlier call); opens nothing.
bool Loaded();

}  // namespace qb::sdl
