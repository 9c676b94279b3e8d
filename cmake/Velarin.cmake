# Shared build helpers: warnings, third-party headers for the cross build, GoogleTest for both
# targets, test registration (Wine for the Windows build) and embedding of data files.

set(VELARIN_ROOT "${CMAKE_CURRENT_LIST_DIR}/..")
set(VELARIN_TESTDATA "${VELARIN_ROOT}/testdata")

function(velarin_warnings target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  endif()
  # g++ 12 at -O3 warns falsely about std::string concatenation (GCC bug 105329).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()

# Header-only libraries installed by Debian under /usr/include. The cross build must not see
# the rest of /usr/include (glibc), so it gets a private folder with links to just these.
add_library(velarin_thirdparty INTERFACE)
if(CMAKE_CROSSCOMPILING)
  set(_tp "${CMAKE_BINARY_DIR}/thirdparty-include")
  file(MAKE_DIRECTORY "${_tp}")
  foreach(h nlohmann toml++)
    if(EXISTS "/usr/include/${h}" AND NOT EXISTS "${_tp}/${h}")
      file(CREATE_LINK "/usr/include/${h}" "${_tp}/${h}" SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(velarin_thirdparty SYSTEM INTERFACE "${_tp}")
endif()

if(VELARIN_BUILD_TESTS AND NOT VELARIN_FUZZ)
  if(CMAKE_CROSSCOMPILING)
    set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
    foreach(t gtest gtest_main gmock)
      if(NOT TARGET GTest::${t})
        add_library(GTest::${t} ALIAS ${t})
      endif()
    endforeach()
  else()
    find_package(GTest REQUIRED)
    include(GoogleTest)
  endif()
endif()

# velarin_test_build(target): test programs are compiled without optimisation. Their speed does
# not matter and the optimiser costs a third of their build time; the code under test keeps the
# build's own flags. With mingw's static libstdc++, unoptimised code defines
# std::type_info::operator== a second time beside the library's own identical copy, so the
# Windows test programs let the linker keep the first.
function(velarin_test_build target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -O0)
    if(WIN32)
      target_link_options(${target} PRIVATE -Wl,--allow-multiple-definition)
    endif()
  endif()
endfunction()

# velarin_batch_sources(target): compiles a test program's sources a few files to a unit (CMake's
# unity build), so that the headers they share (GoogleTest, Qt, the library) are parsed once per
# batch rather than once per file. The files of a batch are one translation unit: helpers in
# their anonymous namespaces must not share a name. A file that cannot follow this is left out of
# the batches with set_source_files_properties(FILE PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON).
# The Windows headers' macros reach the files after them in a batch, so keep to names they leave
# alone. VELARIN_BATCH_TESTS=OFF compiles every file on its own.
option(VELARIN_BATCH_TESTS "Compile the test programs' sources in batches (unity build)" ON)
function(velarin_batch_sources target)
  if(VELARIN_BATCH_TESTS)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH UNITY_BUILD_BATCH_SIZE 4)
    # g++ takes the included sources for headers and warns of fixtures in anonymous namespaces.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# velarin_add_gtest(name SOURCES ... LIBS ...): one test program, registered with CTest.
# Natively every test case is its own CTest test; the Windows build runs the program as one
# CTest test under Wine (the emulator set by the toolchain file).
function(velarin_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE VELARIN_TESTDATA="${VELARIN_TESTDATA}")
  velarin_warnings(${name})
  velarin_test_build(${name})
  velarin_batch_sources(${name})
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS "windows")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "native")
  endif()
endfunction()

# velarin_embed(target SYMBOL file): compiles FILE byte for byte into TARGET as
#   extern const std::string_view SYMBOL;  (namespace velarin::embedded)
function(velarin_embed target symbol file)
  get_filename_component(_abs "${file}" ABSOLUTE)
  set(_out "${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}.cpp")
  add_custom_command(
    OUTPUT "${_out}"
    COMMAND ${CMAKE_COMMAND} -DINPUT=${_abs} -DOUTPUT=${_out} -DSYMBOL=${symbol}
            -P "${VELARIN_ROOT}/cmake/embed.cmake"
    DEPENDS "${_abs}" "${VELARIN_ROOT}/cmake/embed.cmake"
    COMMENT "Embedding ${file}")
  target_sources(${target} PRIVATE "${_out}")
endfunction()

# In the fuzz build, libraries are compiled with coverage and the sanitizers so the harnesses see
# faults inside them; programs other than the harnesses are not built there.
function(velarin_fuzz_instrument target)
  if(VELARIN_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
  endif()
endfunction()

# velarin_keeper_beside_programs(): the keeper program (velarin-keeper), which the library starts
# from the folder of the program that runs children, copied into the folder of every program of the
# build. Called once, after every program is defined.
function(velarin_keeper_beside_programs)
  if(NOT TARGET velarin-keeper)
    return()
  endif()
  set(folders "${CMAKE_SOURCE_DIR}")
  set(programs "")
  while(folders)
    list(POP_FRONT folders folder)
    get_property(targets DIRECTORY "${folder}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "EXECUTABLE" AND NOT target STREQUAL "velarin-keeper")
        list(APPEND programs ${target})
      endif()
    endforeach()
    get_property(subfolders DIRECTORY "${folder}" PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${subfolders})
  endwhile()
  get_target_property(keeper_folder velarin-keeper BINARY_DIR)
  foreach(program ${programs})
    get_target_property(folder ${program} RUNTIME_OUTPUT_DIRECTORY)
    if(NOT folder)
      get_target_property(folder ${program} BINARY_DIR)
    endif()
    if(folder STREQUAL keeper_folder)
      add_dependencies(${program} velarin-keeper)
      continue()
    endif()
    file(RELATIVE_PATH name "${CMAKE_BINARY_DIR}" "${folder}")
    string(MAKE_C_IDENTIFIER "velarin-keeper-in-${name}" copy)
    if(NOT TARGET ${copy})
      add_custom_command(OUTPUT "${folder}/velarin-keeper"
                         COMMAND ${CMAKE_COMMAND} -E copy "$<TARGET_FILE:velarin-keeper>" "${folder}/velarin-keeper"
                         DEPENDS velarin-keeper)
      add_custom_target(${copy} DEPENDS "${folder}/velarin-keeper")
    endif()
    add_dependencies(${program} ${copy})
  endforeach()
endfunction()
