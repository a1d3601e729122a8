# 64-bit ARM Linux with Debian's cross compiler (g++-aarch64-linux-gnu) and the multiarch
# arm64 libraries (dpkg --add-architecture arm64; the :arm64 -dev packages).
# scripts/install-deps --cross arm64 installs all of it.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Libraries, headers and package files from the arm64 half only: the multiarch folders of
# the host stay out of every search. Programs (Python, mono, ccache) stay the host's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
list(APPEND CMAKE_IGNORE_PATH
  /lib/x86_64-linux-gnu /usr/lib/x86_64-linux-gnu /usr/include/x86_64-linux-gnu
  /usr/lib/x86_64-linux-gnu/cmake /usr/lib/x86_64-linux-gnu/pkgconfig)
list(REMOVE_DUPLICATES CMAKE_IGNORE_PATH)

# pkgconf's arm64 personality reads only the arm64 and the architecture-free .pc folders.
find_program(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config)
if(NOT PKG_CONFIG_EXECUTABLE)
  message(FATAL_ERROR "aarch64-linux-gnu-pkg-config not found: run scripts/install-deps --cross arm64")
endif()

# Target programs (tests, test discovery, and the programs a test starts) run under user-mode
# qemu with the root as the library prefix, so the arm64 loader finds the multiarch arm64 glibc
# it was built against. The cross package's own loader (-L /usr/aarch64-linux-gnu) meets the
# multiarch glibc and hangs at the first thread start. Cached, so `make check-arm64` can say
# what runs them; without qemu the build still cross-compiles, and its tests need binfmt_misc.
find_program(QB_QEMU_AARCH64 qemu-aarch64)
if(QB_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QB_QEMU_AARCH64} -L / CACHE STRING
      "The command the arm64 programs run under on this machine")
endif()
