# Every folder of src/ is one static library made of the .cpp files it holds. PUBLIC names what
# its headers need, PRIVATE what only its sources use.
function(vesk_library name)
  cmake_parse_arguments(ARG "" "" "PUBLIC;PRIVATE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  else()
    # A folder that holds only headers so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_PUBLIC})
  endif()
endfunction()

# A program is its folder's main.cpp on LIBRARY, a static library of the folder's other .cpp files
# that the tests link too. With BUNDLE it is that bundle's executable (BUNDLE/Contents/Linux/name,
# beside an Info.plist made from the folder's Info.plist.in) and build/bin holds a link to it, so
# that every program runs from build/bin.
function(vesk_program name)
  cmake_parse_arguments(ARG "" "LIBRARY;BUNDLE" "" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(${ARG_LIBRARY} STATIC ${sources})
  target_include_directories(${ARG_LIBRARY} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  add_executable(${name} main.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARY})
  if(NOT ARG_BUNDLE)
    return()
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ARG_BUNDLE}/Contents/Linux)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/Info.plist.in ${ARG_BUNDLE}/Contents/Info.plist @ONLY)
  file(RELATIVE_PATH link_target ${CMAKE_RUNTIME_OUTPUT_DIRECTORY} ${ARG_BUNDLE}/Contents/Linux/${name})
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
    COMMAND ${CMAKE_COMMAND} -E create_symlink ${link_target} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${name}
    VERBATIM)
endfunction()

# Every folder of tests/ is one GoogleTest executable made of the .cpp files it holds.
# RESOURCE_LOCK names what its tests share and must not use at the same time (the X display).
function(vesk_test_suite name)
  cmake_parse_arguments(ARG "" "RESOURCE_LOCK" "LIBS;ENVIRONMENT" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE vesk_test_support ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    VESK_TEST_OUTPUT_DIR="${VESK_TEST_OUTPUT_DIR}"
    VESK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VESK_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # An empty value would vanish and leave its key to take the next key as its value.
  set(properties)
  if(ARG_ENVIRONMENT)
    list(APPEND properties ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
  if(ARG_RESOURCE_LOCK)
    list(APPEND properties RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  endif()
  # Every table names its rows, so a CTest name is the GoogleTest name alone, without the dump of
  # the row that --gtest_list_tests appends, and `ctest -R` finds a row by its name.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES ${properties})
endfunction()

# Every benchmark is one Google Benchmark executable in build/bench.
function(vesk_benchmark name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
