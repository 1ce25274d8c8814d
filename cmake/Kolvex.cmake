# One library per area: sources under DIR/src, GoogleTest sources under
# DIR/tests, one libFuzzer target per file anywhere under DIR/fuzz. Builders
# shared by the tests, fuzz targets and benchmarks live in DIR/tests/support
# and form NAME_test_support; they must not need GoogleTest.
# FLAT: the sources sit in DIR itself (beside tests/ and fuzz/) and are
# included as "<dir name>/file.h" from DIR's parent.

function(kolvex_library NAME DIR)
  cmake_parse_arguments(ARG "FLAT" "" "DEPS;TEST_DEPS" ${ARGN})
  if(ARG_FLAT)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${DIR}/*.cpp)
    list(FILTER srcs EXCLUDE REGEX "^${DIR}/(tests|fuzz)/")
    get_filename_component(include_dir ${DIR} DIRECTORY)
  else()
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${DIR}/src/*.cpp)
    set(include_dir ${DIR}/src)
  endif()
  add_library(${NAME} STATIC ${srcs})
  target_include_directories(${NAME} PUBLIC ${include_dir})
  target_link_libraries(${NAME} PUBLIC ${ARG_DEPS})

  set(support)
  file(GLOB support_srcs CONFIGURE_DEPENDS ${DIR}/tests/support/*.cpp)
  if(support_srcs)
    set(support ${NAME}_test_support)
    add_library(${support} STATIC ${support_srcs})
    target_include_directories(${support} PUBLIC ${DIR}/tests)
    target_link_libraries(${support} PUBLIC ${NAME})
  endif()

  if(KOLVEX_FUZZ)
    file(GLOB_RECURSE fuzzers CONFIGURE_DEPENDS ${DIR}/fuzz/*.cpp)
    foreach(f ${fuzzers})
      get_filename_component(fname ${f} NAME_WE)
      add_executable(fuzz_${fname} ${f})
      target_link_libraries(fuzz_${fname} PRIVATE ${NAME} ${support} ${ARG_TEST_DEPS})
      target_link_options(fuzz_${fname} PRIVATE -fsanitize=fuzzer)
      set_property(GLOBAL APPEND PROPERTY KOLVEX_FUZZERS fuzz_${fname})
    endforeach()
  else()
    file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${DIR}/tests/*.cpp)
    if(support_srcs)
      list(REMOVE_ITEM tests ${support_srcs})
    endif()
    if(tests)
      add_executable(${NAME}_tests ${tests})
      target_include_directories(${NAME}_tests PRIVATE ${DIR}/tests)
      target_link_libraries(${NAME}_tests PRIVATE ${NAME} ${support} ${ARG_TEST_DEPS} GTest::gtest GTest::gtest_main)
      target_compile_definitions(${NAME}_tests PRIVATE
        KOLVEX_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KOLVEX_BINARY_DIR="${CMAKE_BINARY_DIR}")
      gtest_discover_tests(${NAME}_tests DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "KOLVEX_FUZZ_SEEDS=${CMAKE_BINARY_DIR}/fuzz-seeds")
    endif()
  endif()
endfunction()
