# Shared build rules: warnings, sanitizers and the one-library-per-folder convention.

set(SOLVANTIS_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND SOLVANTIS_WARNINGS -Wshadow=local)
endif()

# lld links the suite's dozens of large, debug-info-heavy executables several
# times faster than the default linker; the build falls back where it is absent.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld SOLVANTIS_HAS_LLD)
if(SOLVANTIS_HAS_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Tests and benchmarks carry line tables only: enough for stack traces and
# failure locations, at seven eighths of the compile time of full debug
# information at -O0 and two thirds at -O2. The libraries and programs keep it.
set(SOLVANTIS_CHECK_DEBUG_INFO $<$<CONFIG:Debug,RelWithDebInfo>:-g1>)

if(SOLVANTIS_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(SOLVANTIS_COVERAGE)
  add_compile_options(--coverage -O1)
  add_link_options(--coverage)
endif()
# A fuzz target stops at its first finding of any sanitizer, so libFuzzer
# keeps the input and the run fails; a report that carried on would pass.
if(SOLVANTIS_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

# solvantis_library(<name> [DEPS <targets>...] [PACKAGES <imported targets>...])
# Builds every .cpp of the calling folder into one static library named after the folder.
function(solvantis_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PACKAGES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  # A folder's main.cpp is its program's entry, built by the folder itself.
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  # A subfolder with a CMakeLists.txt of its own builds a library of its own.
  file(GLOB_RECURSE nested CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(nested_list IN LISTS nested)
    cmake_path(GET nested_list PARENT_PATH nested_folder)
    foreach(source IN LISTS sources)
      cmake_path(IS_PREFIX nested_folder "${source}" inside)
      if(inside)
        list(REMOVE_ITEM sources "${source}")
      endif()
    endforeach()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY SOLVANTIS_LIBRARIES ${name})
  if(NOT sources)
    # A folder whose code is still headers only.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} ${ARG_PACKAGES})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${SOLVANTIS_WARNINGS} -Werror)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} ${ARG_PACKAGES})
endfunction()

# The leak checker's suppressions for the system libraries (X11, Mesa, SDL,
# OpenAL keep memory for the whole process; libvorbisfile loses a little on some
# broken streams): built into every program, test and fuzz target of a sanitizer
# build, so our own code stays leak-checked in every run.
function(solvantis_leak_suppressions target)
  if(NOT SOLVANTIS_SANITIZE AND NOT SOLVANTIS_FUZZ)
    return()
  endif()
  set(generated ${CMAKE_BINARY_DIR}/generated/LeakSuppressions.cpp)
  if(NOT TARGET solvantis_leak_suppressions_object)
    file(READ ${CMAKE_SOURCE_DIR}/cmake/lsan-system.supp SOLVANTIS_LSAN_SUPPRESSIONS)
    configure_file(${CMAKE_SOURCE_DIR}/cmake/LeakSuppressions.cpp.in ${generated} @ONLY)
    add_library(solvantis_leak_suppressions_object OBJECT ${generated})
  endif()
  target_sources(${target} PRIVATE $<TARGET_OBJECTS:solvantis_leak_suppressions_object>)
endfunction()
