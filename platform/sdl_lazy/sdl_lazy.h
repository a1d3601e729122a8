#pragma once
// The game links no SDL library: every SDL2, SDL2_ttf and SDL2_image function it calls is a
// stand-in (sdl_lazy.cpp) that opens the library on its first call and goes on to the real one.
// A library that can't be opened at a call is a logged error and the end of the process; the
// window back end asks LoadError first and runs headless instead.
#include <string>

namespace qb::sdl {

/// Opens the three libraries now; empty when they are all there, else why one is not.
std::string LoadError();

}  // namespace qb::sdl
