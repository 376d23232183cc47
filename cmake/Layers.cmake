# Helpers shared by the layer lists.

# Collects the C++ sources below a folder, so files added to a folder join
# their layer without editing the lists.
function(tidewake_collect_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp")
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# One GoogleTest program per test folder.
function(tidewake_test_folder name dir)
  file(GLOB found CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT found)
    return()
  endif()
  add_executable(${name} ${found})
  target_link_libraries(${name} PRIVATE ${ARGN} tidewake_test_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${name}."
    PROPERTIES ENVIRONMENT "TIDEWAKE_BACKEND=headless")
endfunction()
