# Compiler settings and the helpers every folder uses to declare its targets.
include_guard(GLOBAL)

add_compile_options(-Wall -Wextra)
if(BRM_WERROR)  # scripts/test and CI turn it on; a user's or packager's build does not need it
  add_compile_options(-Werror)
endif()
if(BRM_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(BRM_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "BRM_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  # Instrument the libraries too, so the fuzzer sees their coverage.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Adds every direct subfolder that has a CMakeLists.txt, so each component owns its own file.
macro(brm_add_subfolders)
  file(GLOB _brm_children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _brm_children)
  foreach(_brm_child IN LISTS _brm_children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${_brm_child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_brm_child}/CMakeLists.txt)
      add_subdirectory(${_brm_child})
    endif()
  endforeach()
endmacro()

# brm_headers(target [header ...]): the headers of the current folder (or only those named, where
# a folder holds more than one library) become reachable, by their path in the source tree
# ("framework/url/url.h"), to the target and to what links it, and to nothing else.
# Each library gets a tree of links of its own, so an include that the links do not allow fails.
function(brm_headers target)
  file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARGN)
    list(TRANSFORM ARGN PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE _headers)
  else()
    file(GLOB _headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  endif()
  set(_root ${PROJECT_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${_root})
  file(MAKE_DIRECTORY ${_root}/${_rel})
  foreach(_header IN LISTS _headers)
    get_filename_component(_name ${_header} NAME)
    file(CREATE_LINK ${_header} ${_root}/${_rel}/${_name} SYMBOLIC)
  endforeach()
  get_target_property(_type ${target} TYPE)
  if(_type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${_root})
  else()
    target_include_directories(${target} PUBLIC ${_root})
  endif()
endfunction()

# brm_unit_test(NAME n SOURCES ... LIBS ... [ENVIRONMENT var=value]): a GoogleTest executable,
# each test labelled "unit" and run with the environment given.
function(brm_unit_test)
  cmake_parse_arguments(T "" "NAME;ENVIRONMENT" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  brm_headers(${T_NAME})
  target_compile_definitions(${T_NAME} PRIVATE BRM_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                             BRM_TESTDATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  include(GoogleTest)
  set(_properties LABELS unit)
  if(T_ENVIRONMENT)
    list(APPEND _properties ENVIRONMENT ${T_ENVIRONMENT})
  endif()
  gtest_discover_tests(${T_NAME} PROPERTIES ${_properties} DISCOVERY_TIMEOUT 60)
endfunction()

# brm_fuzz_target(NAME n SOURCES ... LIBS ... [SEEDS dir]): a libFuzzer target, run as a test
# for BRM_FUZZ_SECONDS with the label "fuzz". Built only with BRM_FUZZ.
function(brm_fuzz_target)
  cmake_parse_arguments(T "" "NAME;SEEDS" "SOURCES;LIBS" ${ARGN})
  if(NOT BRM_FUZZ)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS})
  target_link_options(${T_NAME} PRIVATE -fsanitize=fuzzer)
  if(NOT TARGET fuzzers)
    add_custom_target(fuzzers)
  endif()
  add_dependencies(fuzzers ${T_NAME})
  set(_corpus ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}-corpus)
  set(_dirs ${_corpus})
  if(T_SEEDS)
    list(APPEND _dirs ${T_SEEDS})
  endif()
  add_test(NAME ${T_NAME}
           COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
                   sh -c "mkdir -p '${_corpus}' && exec \"$0\" -max_total_time=${BRM_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \"$@\""
                   $<TARGET_FILE:${T_NAME}> ${_dirs})
  set_tests_properties(${T_NAME} PROPERTIES LABELS fuzz TIMEOUT 0)
endfunction()

# brm_benchmark(NAME n SOURCES ... LIBS ...): a Google Benchmark executable (not a test).
function(brm_benchmark)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} benchmark::benchmark)
  target_compile_definitions(${T_NAME} PRIVATE BRM_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                             BRM_TESTDATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
endfunction()
