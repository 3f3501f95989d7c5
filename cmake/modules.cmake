# A folder joins the build by having a CMakeLists.txt that makes one of the calls below.
# USES names folders of src/ ("engine/rule"), test support ("support", "support/town") and
# outside libraries ("dep::sqlite").

function(bv_add_folders root)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${root}/CMakeLists.txt)
  foreach(list IN LISTS lists)
    cmake_path(GET list PARENT_PATH folder)
    add_subdirectory(${folder})
  endforeach()
endfunction()

# The current folder below `root` as a path and as an identifier, and its sources, less those of
# sub-folders that are modules of their own.
macro(_bv_scan root)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/${root} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" name "${folder}")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} *.cpp)
  file(GLOB_RECURSE nested RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CMakeLists.txt)
  list(REMOVE_ITEM nested CMakeLists.txt)
  list(TRANSFORM nested REPLACE "CMakeLists.txt$" "")
  foreach(prefix IN LISTS nested)
    list(FILTER sources EXCLUDE REGEX "^${prefix}")
  endforeach()
endmacro()

function(_bv_link target scope)
  foreach(use IN LISTS ARGN)
    if(NOT use MATCHES "::")
      string(REPLACE "/" "_" use "bv_${use}")
    endif()
    target_link_libraries(${target} ${scope} ${use})
  endforeach()
endfunction()

# bv_module(USES ... [PRIVATE ...]): the library `bv_<folder>`, which logs as `belvora::<folder>`.
# PRIVATE is for outside libraries that its headers do not show.
function(bv_module)
  cmake_parse_arguments(ARG "" "" "USES;PRIVATE" ${ARGN})
  _bv_scan(src)
  string(REPLACE "/" "::" log_target "belvora/${folder}")
  add_library(bv_${name} STATIC ${sources} ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  target_include_directories(bv_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/generated)
  target_compile_definitions(bv_${name} PRIVATE BV_LOG_TARGET="${log_target}")
  _bv_link(bv_${name} PUBLIC ${ARG_USES})
  _bv_link(bv_${name} PRIVATE ${ARG_PRIVATE})
endfunction()

# bv_embed(<set> [BUILT_IN <folder> DEPENDS ...]), after bv_module: puts the files of the module's
# sub-folder <set> into the program. The header "<module>/<set>.embedded.h" declares, in the
# namespace `belvora::<module>::<set>`, `files()` and one text per file (`sign_in.js` gives
# `kSignInJs`; none for a name that begins with a digit). With BUILT_IN the files are made by the
# build, and there is only `files()`.
function(bv_embed set)
  cmake_parse_arguments(ARG "" "BUILT_IN" "DEPENDS" ${ARGN})
  _bv_scan(src)
  string(REPLACE "/" "::" namespace "belvora/${folder}/${set}")
  set(stem ${PROJECT_BINARY_DIR}/generated/${folder}/${set}.embedded)
  set(from ${ARG_BUILT_IN})
  set(named "")
  if(NOT from)
    set(from ${CMAKE_CURRENT_SOURCE_DIR}/${set})
    file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${from} ${from}/*)
    foreach(file IN LISTS files)
      list(APPEND ARG_DEPENDS ${from}/${file})
      bv_constant_name(${file} constant)
      if(constant)
        string(APPEND named "extern const std::string_view ${constant};\n")
      endif()
    endforeach()
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/cmake/embedded.h.in ${stem}.h @ONLY)
  add_custom_command(
    OUTPUT ${stem}.cpp
    COMMAND ${CMAKE_COMMAND} -DFROM=${from} -DSTEM=${stem} -DNAMESPACE=${namespace}
            -P ${PROJECT_SOURCE_DIR}/cmake/embed.cmake
    DEPENDS ${ARG_DEPENDS} ${stem}.h ${PROJECT_SOURCE_DIR}/cmake/embed.cmake
    VERBATIM)
  target_sources(bv_${name} PRIVATE ${stem}.cpp)
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/constant_name.cmake)

# bv_test_support(USES ...): a library that tests and benchmarks share.
function(bv_test_support)
  cmake_parse_arguments(ARG "" "" "USES" ${ARGN})
  _bv_scan(tests)
  add_library(bv_${name} STATIC ${sources} ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  target_include_directories(bv_${name} PUBLIC ${PROJECT_SOURCE_DIR}/tests)
  _bv_link(bv_${name} PUBLIC GTest::gmock ${ARG_USES})
endfunction()

# bv_test(USES ... [PROCESSORS n]): the program `<folder>_test`; each case is a test of its own.
# PROCESSORS says how much of the machine one case takes (a browser takes 2).
function(bv_test)
  cmake_parse_arguments(ARG "" "PROCESSORS" "USES" ${ARGN})
  if(NOT ARG_PROCESSORS)
    set(ARG_PROCESSORS 1)
  endif()
  _bv_scan(tests)
  add_executable(${name}_test ${sources})
  _bv_link(${name}_test PRIVATE support GTest::gmock_main ${ARG_USES})
  gtest_discover_tests(${name}_test TEST_PREFIX "${folder}/" DISCOVERY_MODE PRE_TEST
                       DISCOVERY_TIMEOUT 120 NO_PRETTY_VALUES PROPERTIES PROCESSORS ${ARG_PROCESSORS})
endfunction()

# bv_fuzzer(USES ...), in tests/fuzz/<name>/: the program `fuzz_<name>`, in the fuzz preset.
# A sub-folder `seeds` holds its first inputs. Other presets only check that it compiles.
function(bv_fuzzer)
  cmake_parse_arguments(ARG "" "" "USES" ${ARGN})
  _bv_scan(tests)
  if(BV_FUZZ)
    add_executable(${name} ${sources})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    add_library(${name} OBJECT ${sources})
  endif()
  _bv_link(${name} PRIVATE ${ARG_USES})
endfunction()

# bv_benchmark(USES ...), in bench/<name>/: the program `bench_<name>`.
function(bv_benchmark)
  cmake_parse_arguments(ARG "" "" "USES" ${ARGN})
  _bv_scan(bench)
  add_executable(bench_${name} ${sources})
  if(BV_SANITIZE)
    set_target_properties(bench_${name} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
  _bv_link(bench_${name} PRIVATE support benchmark::benchmark_main ${ARG_USES})
endfunction()
