# Helpers shared by every folder's CMakeLists.txt.

# Precompiled headers: the standard library, Qt and GoogleTest are parsed once
# per build, not once per source file. Three headers, each compiled once in a
# target of its own and reused by every target of its kind: core
# (cmake/pch/core.h: libraries without Qt's GUI modules), gui
# (platform/ui/Precompiled.h: the libraries that link them, platform/ only) and
# test (cmake/pch/test.h: the test binaries). They hold no project header, so
# that touching one of ours does not rebuild everything.
option(TARVO_PCH "Precompiled headers for the standard library, Qt and GoogleTest" ON)
set(TARVO_PCH_HEADER_core ${CMAKE_CURRENT_LIST_DIR}/pch/core.h)
set(TARVO_PCH_HEADER_gui ${CMAKE_SOURCE_DIR}/platform/ui/Precompiled.h)
set(TARVO_PCH_HEADER_test ${CMAKE_CURRENT_LIST_DIR}/pch/test.h)
# The same header for the test binaries' own sources where they are compiled
# otherwise than the program (tarvo_test_code): GCC takes a precompiled
# header only in a compile of the same optimisation level.
set(TARVO_PCH_HEADER_test_code ${TARVO_PCH_HEADER_test})

# tarvo_precompile(TARGET core|gui|test|test_code): TARGET reuses that precompiled header.
function(tarvo_precompile target kind)
  if(NOT TARVO_PCH)
    return()
  endif()
  if(NOT TARGET tarvo_pch_${kind})
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/pch/${kind}.cpp CONTENT "// The owner of the ${kind} precompiled header.\n")
    add_library(tarvo_pch_${kind} STATIC ${CMAKE_BINARY_DIR}/pch/${kind}.cpp)
    target_include_directories(tarvo_pch_${kind} PRIVATE ${CMAKE_SOURCE_DIR})
    if(kind STREQUAL "core")
      target_link_libraries(tarvo_pch_${kind} PRIVATE Qt6::Core)
    elseif(kind STREQUAL "gui")
      target_link_libraries(tarvo_pch_${kind} PRIVATE Qt6::Core Qt6::Gui Qt6::Widgets)
    else()
      # Qt's GUI headers without their QT_GUI_LIB/QT_WIDGETS_LIB macros: GCC
      # takes a precompiled header only where every macro it was made with is
      # defined, and not every test binary links the GUI modules.
      target_link_libraries(tarvo_pch_${kind} PRIVATE Qt6::Core GTest::gtest GTest::gmock)
      target_include_directories(tarvo_pch_${kind} SYSTEM PRIVATE
        $<TARGET_PROPERTY:Qt6::Gui,INTERFACE_INCLUDE_DIRECTORIES>
        $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
    endif()
    target_precompile_headers(tarvo_pch_${kind} PRIVATE ${TARVO_PCH_HEADER_${kind}})
    if(kind STREQUAL "test")
      tarvo_test_sanitizers(tarvo_pch_${kind})
    elseif(kind STREQUAL "test_code")
      tarvo_test_code(tarvo_pch_${kind})
    endif()
  endif()
  set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM tarvo_pch_${kind})
endfunction()

# tarvo_test_sanitizers(TARGET): a test binary's own sources are compiled with
# AddressSanitizer alone. The project's libraries, the code under test, keep
# both sanitizers, and the binaries link both runtimes; UndefinedBehaviorSanitizer's
# checks made the test sources' compile take half as long again (the test
# sources are most of the build).
function(tarvo_test_sanitizers target)
  if(TARVO_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=undefined)
  endif()
endfunction()

# In an optimised build the test binaries (tarvo_test) check the project's
# libraries compiled as shipped, while their own sources - the cases, the
# fixtures - are compiled without optimisation: that code is checked, not
# timed, and at -O3 it took the most of such a build's compile. The screen
# binary, which holds the program's own main, is compiled as the program.
option(TARVO_TEST_CODE_O0 "In an optimised build, compile the test binaries' own sources at -O0" ON)
set(TARVO_TEST_CODE_APART OFF)
if(TARVO_TEST_CODE_O0 AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(TARVO_TEST_CODE_APART ON)
endif()
function(tarvo_test_code target)
  tarvo_test_sanitizers(${target})
  if(TARVO_TEST_CODE_APART)
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

# Unity builds: a library's sources are compiled a few at a time in one
# translation unit, so the headers they share are parsed and their inline code
# generated once per batch. A source that cannot join is listed in its
# folder's CMakeLists (tarvo_unity_skip) with the reason.
# The test binaries' sources are batched the same way (TARVO_TEST_UNITY_BATCH
# per batch): a test file is added to its binary's SOURCES as before; one whose
# helpers clash with a neighbour's in the same batch (two anonymous-namespace
# helpers or fixtures of one name) is listed by tarvo_unity_skip in the test
# folder's CMakeLists with the reason.
option(TARVO_UNITY "Compile each library's sources in batches (unity build)" ON)
# 16: a batch of 16 compiled in 14 to 36% less time than its two halves (the
# headers they share parsed and their inline code generated once).
set(TARVO_UNITY_BATCH 16 CACHE STRING "Sources per unity batch")
set(TARVO_TEST_UNITY_BATCH 8 CACHE STRING "Sources per unity batch of a test binary")

# tarvo_unity_skip(SOURCES...): sources of this folder's library compiled on
# their own, outside the unity batches.
function(tarvo_unity_skip)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# tarvo_no_precompile(TARGET): TARGET compiles without the precompiled header
# (sources that must include their own headers before Qt's).
function(tarvo_no_precompile target)
  set_target_properties(${target} PROPERTIES DISABLE_PRECOMPILE_HEADERS ON)
endfunction()

# Shared libraries (the test build): the hundred test binaries then link only
# their own objects, and a changed library source relinks that library alone
# (LINK_DEPENDS_NO_SHARED), not every binary above it. The Release build,
# which is the program as shipped, stays static.
option(TARVO_SHARED "Build the project's libraries as shared libraries" OFF)
if(TARVO_SHARED)
  set(CMAKE_LINK_DEPENDS_NO_SHARED ON)
endif()

# tarvo_library(NAME DIR <folder relative to this CMakeLists> [RECURSE] DEPS <libs...>)
# Builds one static library (shared with TARVO_SHARED) from every .cpp in the
# folder; headers are included from the repository root ("foundation/text/LibStrings.h").
function(tarvo_library name)
  cmake_parse_arguments(ARG "RECURSE" "DIR" "DEPS;EXCLUDE" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR .)
  endif()
  if(ARG_RECURSE)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*.cpp)
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*.cpp)
  endif()
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ex}")
  endforeach()
  if(srcs)
    if(TARVO_SHARED)
      add_library(${name} SHARED ${srcs})
      # No NAME_EXPORTS macro: the objects stay those of the static build.
      set_target_properties(${name} PROPERTIES DEFINE_SYMBOL "")
    else()
      add_library(${name} STATIC ${srcs})
    endif()
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    set_target_properties(${name} PROPERTIES UNITY_BUILD ${TARVO_UNITY} UNITY_BUILD_BATCH_SIZE ${TARVO_UNITY_BATCH})
    if("Qt6::Widgets" IN_LIST ARG_DEPS OR "Qt6::Gui" IN_LIST ARG_DEPS)
      tarvo_precompile(${name} gui)
    else()
      tarvo_precompile(${name} core)
    endif()
  else()
    # A folder whose first sources have not landed yet.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# The test labels whose binaries this build makes (empty: all). Entries of the
# other labels are still registered, for `ctest -N`; CI's Release build makes
# and runs only what it alone can catch (scripts/test).
set(TARVO_TEST_LABELS "" CACHE STRING "Build only the test binaries of these labels (empty: all)")

# tarvo_test(NAME LABEL unit|gui|integration SOURCES ... LIBS ... [MAIN core|gui|none]
#            [TIMEOUT seconds] [SHARDS n])
# One GoogleTest binary and its CTest entry NAME carrying the label. With
# SHARDS n (a binary whose cases take long under the sanitizers) the cases are
# dealt to n entries NAME_shard1..n, each one process of the binary run with
# GoogleTest's GTEST_TOTAL_SHARDS/GTEST_SHARD_INDEX, so that CTest spreads
# them over the cores and none comes near its time-out. Every case runs in
# exactly one shard. tarvo_tests_of(NAME VAR) gives the entries' names.
function(tarvo_test name)
  cmake_parse_arguments(ARG "" "LABEL;MAIN;TIMEOUT;SHARDS" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  if(NOT ARG_MAIN)
    if(ARG_LABEL STREQUAL "gui")
      set(ARG_MAIN gui)
    else()
      set(ARG_MAIN core)
    endif()
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  set(wanted ON)
  if(TARVO_TEST_LABELS AND NOT ARG_LABEL IN_LIST TARVO_TEST_LABELS)
    set(wanted OFF)
  endif()
  set(env "")
  set(env_more "")
  if(TARVO_TEST_BINARY AND NOT ARG_MAIN STREQUAL "none")
    # The folder's shared binary (tarvo_test_binary): made with the first
    # entry, given each entry's sources and libraries, built when any of its
    # entries' labels is.
    set(bin ${TARVO_TEST_BINARY})
    if(NOT ARG_MAIN STREQUAL "gui")
      set(bin ${TARVO_TEST_BINARY}_${ARG_MAIN})
    endif()
    if(NOT TARGET ${bin})
      add_executable(${bin})
      set_target_properties(${bin} PROPERTIES EXCLUDE_FROM_ALL ON
        UNITY_BUILD ${TARVO_UNITY} UNITY_BUILD_BATCH_SIZE ${TARVO_UNITY_BATCH})
      tarvo_test_target(${bin} ${ARG_MAIN})
    endif()
    target_sources(${bin} PRIVATE ${ARG_SOURCES})
    target_link_libraries(${bin} PRIVATE ${ARG_LIBS})
    if(wanted)
      set_target_properties(${bin} PROPERTIES EXCLUDE_FROM_ALL OFF)
    endif()
    tarvo_test_source_names(files ${ARG_SOURCES})
    set(env "TARVO_TEST_SOURCES=set:${files}")
    set(env_more ";${env}")
  else()
    set(bin ${name})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES UNITY_BUILD ${TARVO_UNITY} UNITY_BUILD_BATCH_SIZE ${TARVO_TEST_UNITY_BATCH})
    tarvo_test_target(${name} ${ARG_MAIN})
    if(NOT wanted)
      set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
    endif()
  endif()
  if(NOT ARG_SHARDS OR ARG_SHARDS LESS_EQUAL 1)
    add_test(NAME ${name} COMMAND ${bin} --gtest_color=no)
    set_tests_properties(${name} PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${ARG_TIMEOUT})
    if(env)
      set_tests_properties(${name} PROPERTIES ENVIRONMENT_MODIFICATION "${env}")
    endif()
    set_property(GLOBAL PROPERTY TARVO_TESTS_OF_${name} ${name})
  else()
    set(entries "")
    foreach(shard RANGE 1 ${ARG_SHARDS})
      math(EXPR index "${shard} - 1")
      add_test(NAME ${name}_shard${shard} COMMAND ${bin} --gtest_color=no)
      set_tests_properties(${name}_shard${shard} PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT_MODIFICATION "GTEST_TOTAL_SHARDS=set:${ARG_SHARDS};GTEST_SHARD_INDEX=set:${index}${env_more}")
      list(APPEND entries ${name}_shard${shard})
    endforeach()
    set_property(GLOBAL PROPERTY TARVO_TESTS_OF_${name} ${entries})
  endif()
  # A binary against the stand-in server uses the run's shared PostgreSQL
  # cluster and database templates (tests/support/CMakeLists.txt); without
  # them each process would make a cluster and both databases of its own.
  if(ARG_LABEL MATCHES "^(integration|slow)$" AND COMMAND tarvo_server_test)
    tarvo_server_test(${name})
  endif()
endfunction()

# tarvo_test_source_names(VAR SOURCES...): the sources' file names joined by
# commas, as TARVO_TEST_SOURCES takes them (tests/support/TestEnv.h).
function(tarvo_test_source_names var)
  set(files "")
  foreach(source IN LISTS ARGN)
    get_filename_component(file ${source} NAME)
    list(APPEND files ${file})
  endforeach()
  list(JOIN files "," files)
  set(${var} "${files}" PARENT_SCOPE)
endfunction()

# tarvo_test_target(TARGET core|gui|none): what every test binary has: the
# test support, GoogleTest, the test precompiled header and sanitizers, its main.
function(tarvo_test_target target main)
  target_link_libraries(${target} PRIVATE tarvo_test_support GTest::gtest GTest::gmock)
  if(TARVO_TEST_CODE_APART)
    tarvo_precompile(${target} test_code)
  else()
    tarvo_precompile(${target} test)
  endif()
  tarvo_test_code(${target})
  if(main STREQUAL "gui")
    target_link_libraries(${target} PRIVATE tarvo_test_main_gui)
  elseif(main STREQUAL "core")
    target_link_libraries(${target} PRIVATE tarvo_test_main)
  endif()
endfunction()

# tarvo_test_binary(NAME): the tarvo_test() calls of the folder after it make
# no binaries of their own: their sources and libraries go into the one
# binary NAME, in unity batches of TARVO_UNITY_BATCH. Each keeps its CTest
# entries as they were (names, labels, shards, time-outs, its own servers
# and databases: one process an entry), and an entry runs only the tests of
# its own sources (TARVO_TEST_SOURCES, TestEnv::SelectTestsOfSources).
# Compiled together, the sources of tests/students took a third less CPU
# than in binaries of their own (the templates and inline code of the
# headers they share made once a batch), and there is one link in place of
# fourteen. Binaries with MAIN core go into NAME_core; MAIN none (a main of
# their own) stay apart. For a folder whose binaries' sources need nothing of
# their own (compile definitions, dependencies, properties of a target of the
# entry's name) and whose file-local names do not clash in a batch: a new
# source that clashes is listed by tarvo_unity_skip or its helper renamed.
macro(tarvo_test_binary name)
  set(TARVO_TEST_BINARY ${name})
endmacro()

# tarvo_tests_of(NAME VAR): the CTest entries of the binary NAME made by
# tarvo_test() (NAME itself, or its shards), or NAME for any other entry.
function(tarvo_tests_of name var)
  get_property(entries GLOBAL PROPERTY TARVO_TESTS_OF_${name})
  if(NOT entries)
    set(entries ${name})
  endif()
  set(${var} ${entries} PARENT_SCOPE)
endfunction()
