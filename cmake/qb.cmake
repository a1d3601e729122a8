# Helpers shared by every folder's CMakeLists.txt.

# Release code: -O2 rather than CMake's -O3, and every function and datum in a section of its own
# so that the link drops what nothing reaches. The kernel maps code 64 KB around each page a run
# touches, so nearly the whole .text is resident: 13.3 MB of it at -O3, 9.7 MB so.
# The covering graph's build and a tap frame have tight time goals: the libraries they run in
# keep -O3.
string(REPLACE "-O3" "-O2" CMAKE_CXX_FLAGS_RELEASE "${CMAKE_CXX_FLAGS_RELEASE}")
add_compile_options("$<$<CONFIG:Release>:-ffunction-sections;-fdata-sections>")
add_link_options("$<$<CONFIG:Release>:LINKER:--gc-sections>")
set(QB_O3_LIBRARIES qb_graph qb_levels qb_board qb_core_game qb_engine qb_tween)

# Release: the functions a tap frame runs sit side by side (tap_code_order.txt, made by
# bench/core_game/tap_code_order.sh), so a cold tap reads a few pages of code, not the binary.
# After them every other function a run executes (run_code_order.txt, made by
# bench/run_code_order.sh): the code a run touches is dense, and the rest is never read in.
# lld takes one ordering file, so the two lists are joined in the build folder.
find_program(QB_LLD ld.lld)
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND QB_LLD)
  set(qb_order_lists ${CMAKE_CURRENT_LIST_DIR}/tap_code_order.txt ${CMAKE_CURRENT_LIST_DIR}/run_code_order.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${qb_order_lists})
  set(qb_order "")
  foreach(list IN LISTS qb_order_lists)
    file(READ ${list} part)
    string(APPEND qb_order "${part}")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/code_order.txt.new "${qb_order}")
  file(COPY_FILE ${CMAKE_BINARY_DIR}/code_order.txt.new ${CMAKE_BINARY_DIR}/code_order.txt ONLY_IF_DIFFERENT)
  add_link_options(-fuse-ld=lld LINKER:--symbol-ordering-file=${CMAKE_BINARY_DIR}/code_order.txt
    LINKER:--no-warn-symbol-ordering)
  # The build tool does not know the link reads the list: a new one relinks the game and the
  # benchmark that reports the tap's span.
  function(qb_relink_on_code_order)
    foreach(target quillbay core_game_bench)
      if(TARGET ${target})
        set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_BINARY_DIR}/code_order.txt)
      endif()
    endforeach()
  endfunction()
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL qb_relink_on_code_order)

  # Relative relocations packed (DT_RELR): unpacked, 1.3 MB of them were read at every start and
  # stayed resident. glibc loads such a program only if it needs the GLIBC_ABI_DT_RELR version,
  # which lld 14 does not add by itself: one pointer to that version's symbol asks for it.
  set(qb_relr_abi ${CMAKE_BINARY_DIR}/relr_abi.o)
  file(WRITE ${CMAKE_BINARY_DIR}/relr_abi.s
    "\t.section .note.GNU-stack,\"\",@progbits\n"
    "\t.section .data.rel.ro.qb_relr_abi,\"aw\"\n\t.p2align 3\n"
    "\t.globl qb_relr_abi\n\t.hidden qb_relr_abi\nqb_relr_abi:\n\t.quad GLIBC_ABI_DT_RELR\n")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -c -x assembler ${CMAKE_BINARY_DIR}/relr_abi.s -o ${qb_relr_abi}
    RESULT_VARIABLE relr_abi_failed OUTPUT_QUIET ERROR_QUIET)
  if(NOT relr_abi_failed)
    include(CheckLinkerFlag)
    check_linker_flag(CXX "-fuse-ld=lld;LINKER:--pack-dyn-relocs=relr;${qb_relr_abi}" QB_LLD_PACKS_RELR)
  endif()
  if(QB_LLD_PACKS_RELR)
    add_link_options(LINKER:--pack-dyn-relocs=relr LINKER:-u,qb_relr_abi ${qb_relr_abi})
  endif()
  # GCC refers to __cxa_pure_virtual weakly, so a static C++ runtime never brings it and each
  # abstract class's vtable slot stayed a symbol relocation resolved at start (3300 of them).
  add_link_options(LINKER:-u,__cxa_pure_virtual)
endif()

# Warnings on our own code.
function(qb_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(QB_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Test and benchmark programs only: the source tree's path, for the shipped assets and the
# test data. The game itself finds its assets beside the executable (qb::AssetRoot).
function(qb_source_dir target)
  target_compile_definitions(${target} PRIVATE QB_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()

# qb_library(<name> SOURCES ... [DEPS ...] [PUBLIC_DEPS ...])
# A static library whose headers are included as "folder/file.h" from the repository root.
function(qb_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} ${ARG_DEPS})
  if(QB_CHEATS)
    target_compile_definitions(${name} PUBLIC QB_CHEATS=1)
  endif()
  qb_warnings(${name})
  if(name IN_LIST QB_O3_LIBRARIES)
    target_compile_options(${name} PRIVATE "$<$<CONFIG:Release>:-O3>")
  endif()
endfunction()

# qb_test(<name> SOURCES ... DEPS ... [COST n])
# One GoogleTest executable; each test case becomes a ctest test. A high COST starts the long
# cases first, so they do not trail alone at the end of a run without timings yet.
function(qb_test name)
  cmake_parse_arguments(ARG "" "COST" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_COST)
    set(ARG_COST 0)
  endif()
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/assets/source_assets.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/program/fixed_seeds.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} qb_test_support GTest::gmock GTest::gtest GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  qb_source_dir(${name})
  qb_warnings(${name})
  # Listing the cases runs the program: an emulated one (a cross build) gets eight times as long.
  set(discovery_timeout 60)
  if(CMAKE_CROSSCOMPILING)
    set(discovery_timeout 480)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${discovery_timeout}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTIES LABELS ${name} COST ${ARG_COST})
endfunction()

# qb_bench(<name> SOURCES ... DEPS ...): a Google Benchmark executable, not run by ctest.
function(qb_bench name)
  if(NOT TARGET benchmark::benchmark)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/assets/source_assets.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} qb_core benchmark::benchmark benchmark::benchmark_main)
  qb_source_dir(${name})
  qb_warnings(${name})
  set_property(GLOBAL APPEND PROPERTY QB_BENCHES ${name})
endfunction()

# Adds every sub-folder of the current folder that has a CMakeLists.txt.
function(qb_add_subfolders)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# qb_forbid_link(<target> <forbidden>): fails the configure step when <target> links
# <forbidden>, directly or through its dependencies. Call it once every target exists
# (cmake_language(DEFER ...) from the library's own folder).
function(qb_forbid_link target forbidden)
  get_target_property(pending ${target} LINK_LIBRARIES)
  set(seen "")
  while(pending)
    list(POP_FRONT pending dep)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" dep "${dep}")
    if(dep STREQUAL forbidden)
      message(FATAL_ERROR "${target} links ${forbidden}, directly or through a dependency; the graph is one-way.")
    endif()
    if(NOT TARGET ${dep} OR dep IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${dep})
    get_target_property(more ${dep} INTERFACE_LINK_LIBRARIES)
    if(more)
      list(APPEND pending ${more})
    endif()
  endwhile()
endfunction()
