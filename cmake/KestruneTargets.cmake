# Shared settings for every Kestrune target. Each source folder is one library whose
# sources are picked up by glob, so adding a unit never needs a CMake edit.

add_library(kestrune_options INTERFACE)
add_library(kestrune::options ALIAS kestrune_options)
target_compile_features(kestrune_options INTERFACE cxx_std_20)
target_compile_definitions(kestrune_options INTERFACE QT_NO_KEYWORDS)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(kestrune_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wno-unused-parameter)
endif()
if(KESTRUNE_WERROR AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(kestrune_options INTERFACE -Werror)
endif()
if(KESTRUNE_SANITIZE)
  target_compile_options(kestrune_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(kestrune_options INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

if(KESTRUNE_BUILD_FUZZERS)
  target_compile_options(kestrune_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(kestrune_options INTERFACE -fsanitize=address,undefined)
endif()

# kestrune_add_library(<name> FOLDER <dir> [SUBFOLDERS <sub>...] [DEPS ...])
# Builds kestrune_<name> (alias kestrune::<name>) from <dir>/*.cpp, *.h and the same in each
# listed sub-folder (one per window or concern). The folder and each listed sub-folder are
# public include directories, so a header is included by its bare name wherever it lives.
# A sub-folder left off the list (a module built on its own) is not part of the library.
function(kestrune_add_library name)
  cmake_parse_arguments(ARG "" "FOLDER" "SUBFOLDERS;DEPS" ${ARGN})
  set(_folders ${ARG_FOLDER})
  foreach(_sub IN LISTS ARG_SUBFOLDERS)
    list(APPEND _folders ${ARG_FOLDER}/${_sub})
  endforeach()
  set(_sources)
  set(_includes)
  foreach(_folder IN LISTS _folders)
    file(GLOB _found CONFIGURE_DEPENDS ${_folder}/*.cpp ${_folder}/*.h)
    list(APPEND _sources ${_found})
    list(APPEND _includes $<BUILD_INTERFACE:${_folder}>)
  endforeach()
  # A folder's main.cpp is its executable's, never the library's.
  list(FILTER _sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(kestrune_${name} STATIC ${_sources} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/empty.cpp)
  add_library(kestrune::${name} ALIAS kestrune_${name})
  target_include_directories(kestrune_${name} PUBLIC ${_includes})
  target_link_libraries(kestrune_${name} PUBLIC kestrune::options ${ARG_DEPS})
  set_target_properties(kestrune_${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()
