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
  endif()
  if(KOLVEX_TESTS)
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

# Sets OUT when bench/static/gnutls_on_nettle.cpp can be built: nettle's
# archive and headers and GnuTLS's headers (for the signatures) are there.
function(kolvex_find_crypto_on_nettle OUT)
  find_library(KOLVEX_STATIC_nettle NAMES libnettle.a)
  find_path(KOLVEX_GNUTLS_CRYPTO_H gnutls/crypto.h)
  find_path(KOLVEX_NETTLE_AES_H nettle/aes.h)
  if(KOLVEX_STATIC_nettle AND KOLVEX_GNUTLS_CRYPTO_H AND KOLVEX_NETTLE_AES_H)
    set(${OUT} TRUE PARENT_SCOPE)
  else()
    set(${OUT} FALSE PARENT_SCOPE)
  endif()
endfunction()

# A program started once per file pays for every shared library at each start:
# binding the symbols of QPDF, ICU, FreeType, GnuTLS, the C++ library and
# theirs took the dynamic loader longer than converting a small document does.
# Such a program links their static archives ahead of the shared libraries the
# converter's libraries ask for; --as-needed then drops the shared ones it no
# longer uses. Sanitizer and fuzz builds keep the shared libraries.
function(kolvex_link_dependencies_statically TARGET)
  if(KOLVEX_SANITIZE OR KOLVEX_FUZZ OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  set(archives)
  foreach(lib qpdf jpeg freetype png16 brotlidec brotlicommon bz2 z icui18n icuuc icudata)
    find_library(KOLVEX_STATIC_${lib} NAMES lib${lib}.a)
    if(NOT KOLVEX_STATIC_${lib})
      message(STATUS "${TARGET}: no lib${lib}.a, so the shared libraries")
      return()
    endif()
    list(APPEND archives ${KOLVEX_STATIC_${lib}})
  endforeach()

  # Fully static when the C library's archives are there too: no dynamic
  # loader, no shared objects to map and relocate at each start (two thirds of
  # the page faults of a small conversion). Of GnuTLS, QPDF's crypto provider
  # uses a few hashes and ciphers, and bench/static/ answers those calls with
  # nettle: GnuTLS, its start-up work and the p11-kit and libunistring it
  # needs (they have no archives) stay out. The library targets carry their
  # shared objects along, so the program takes their archive files and
  # include directories instead. A static PIE keeps the hardening the
  # project's programs carry (address randomisation, read-only relocations
  # bound at start) at the cost of relocating its own tables. Exceptions find
  # their frames through the linker's sorted table (frame_registry.cpp says
  # why). Nothing here uses the C library's locale, NSS or iconv modules;
  # ICU's plugin loader, never enabled, makes the linker warn about dlopen.
  kolvex_find_crypto_on_nettle(crypto_on_nettle)
  foreach(lib c m)
    find_library(KOLVEX_STATIC_${lib} NAMES lib${lib}.a)
  endforeach()
  if(KOLVEX_STATIC_c AND KOLVEX_STATIC_m AND crypto_on_nettle)
    set_property(TARGET ${TARGET} PROPERTY LINK_LIBRARIES "")
    foreach(lib kolvex_converter kolvex_pdf_morvath kolvex_base)
      target_include_directories(${TARGET} PRIVATE $<TARGET_PROPERTY:${lib},INTERFACE_INCLUDE_DIRECTORIES>)
      target_link_libraries(${TARGET} PRIVATE $<TARGET_FILE:${lib}>)
      add_dependencies(${TARGET} ${lib})
    endforeach()
    target_sources(${TARGET} PRIVATE ${PROJECT_SOURCE_DIR}/bench/static/gnutls_on_nettle.cpp
                   ${PROJECT_SOURCE_DIR}/bench/static/frame_registry.cpp)
    target_link_libraries(${TARGET} PRIVATE ${archives} ${KOLVEX_STATIC_nettle})
    set_property(TARGET ${TARGET} PROPERTY POSITION_INDEPENDENT_CODE ON)
    # Among the libraries, so that it comes after the -pie CMake adds.
    target_link_libraries(${TARGET} PRIVATE -static-pie)
    target_link_options(${TARGET} PRIVATE -Wl,-O1 -Wl,--eh-frame-hdr -Wl,--wrap=__register_frame_info
                        -Wl,--wrap=__deregister_frame_info)
    # The program relocates itself at each start: packed, its fourteen
    # thousand relative relocations are a few kilobytes to read, not 330.
    kolvex_pack_relative_relocs(${TARGET})
    return()
  endif()

  # QPDF's crypto: static when GnuTLS and its own archives are there;
  # p11-kit and libunistring have no static archives and stay shared.
  set(crypto)
  foreach(lib gnutls idn2 tasn1 hogweed nettle gmp)
    find_library(KOLVEX_STATIC_${lib} NAMES lib${lib}.a)
    list(APPEND crypto ${KOLVEX_STATIC_${lib}})
  endforeach()
  find_library(KOLVEX_SHARED_p11kit NAMES p11-kit libp11-kit.so.0)
  find_library(KOLVEX_SHARED_unistring NAMES unistring libunistring.so.5 libunistring.so.2)
  list(APPEND crypto ${KOLVEX_SHARED_p11kit} ${KOLVEX_SHARED_unistring})
  if(crypto MATCHES "NOTFOUND")
    find_library(KOLVEX_SHARED_gnutls NAMES gnutls)
    set(crypto ${KOLVEX_SHARED_gnutls})
  endif()
  target_link_libraries(${TARGET} PRIVATE kolvex_converter kolvex_pdf_morvath kolvex_base ${archives} ${crypto}
                        ${CMAKE_DL_LIBS})
  target_link_options(${TARGET} PRIVATE -static-libstdc++ -static-libgcc -Wl,--as-needed -Wl,-O1)
  kolvex_pack_relative_relocs(${TARGET})
endfunction()

# Tens of thousands of relative relocations (vtables, tables of pointers)
# packed into a bitmap: the loader reads a few pages instead of hundreds.
function(kolvex_pack_relative_relocs TARGET)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" KOLVEX_HAVE_PACK_RELATIVE_RELOCS)
  if(KOLVEX_HAVE_PACK_RELATIVE_RELOCS)
    target_link_options(${TARGET} PRIVATE -Wl,-z,pack-relative-relocs)
  endif()
endfunction()
