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

# kestrune_add_library(<name> FOLDER <dir> [DEPS ...])
# Builds kestrune_<name> (alias kestrune::<name>) from <dir>/*.cpp, *.h; the folder is
# the public include directory.
function(kestrune_add_library name)
  cmake_parse_arguments(ARG "" "FOLDER" "DEPS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${ARG_FOLDER}/*.cpp ${ARG_FOLDER}/*.h)
  # A folder's main.cpp is its executable's, never the library's.
  list(FILTER _sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(kestrune_${name} STATIC ${_sources} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/empty.cpp)
  add_library(kestrune::${name} ALIAS kestrune_${name})
  target_include_directories(kestrune_${name} PUBLIC $<BUILD_INTERFACE:${ARG_FOLDER}>)
  target_link_libraries(kestrune_${name} PUBLIC kestrune::options ${ARG_DEPS})
  set_target_properties(kestrune_${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()
