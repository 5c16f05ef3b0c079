# Every public header compiles on its own: for each header of the module
# framework and of every platform library, a generated source file includes
# that header alone (twice, so a missing include guard shows too), and the
# files are compiled as part of the ordinary build. A header that leans on
# something its includer happened to include first fails the build here.

# tavrin_check_headers(TARGET): the headers in the target's own folder, with
# the target's public include directories and dependencies.
function(tavrin_check_headers target)
  get_target_property(folder ${target} SOURCE_DIR)
  file(GLOB headers CONFIGURE_DEPENDS ${folder}/*.h)
  if(NOT headers)
    return()
  endif()
  set(sources)
  foreach(header ${headers})
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${header})
    string(MAKE_C_IDENTIFIER ${relative} name)
    set(source ${CMAKE_BINARY_DIR}/header-check/${target}/${name}.cpp)
    set(content "#include \"${relative}\"\n#include \"${relative}\"\n")
    # Written only when it changes, so a new configure rebuilds nothing.
    if(EXISTS ${source})
      file(READ ${source} existing)
    else()
      set(existing "")
    endif()
    if(NOT existing STREQUAL content)
      file(WRITE ${source} "${content}")
    endif()
    list(APPEND sources ${source})
  endforeach()
  add_library(${target}_headers OBJECT ${sources})
  target_link_libraries(${target}_headers PRIVATE ${target})
  target_include_directories(${target}_headers PRIVATE ${CMAKE_SOURCE_DIR})
  # Only whether it compiles matters.
  target_compile_options(${target}_headers PRIVATE -O0 -g0)
endfunction()

# The shared libraries defined under a folder and its subfolders.
function(tavrin_collect_libraries folder result)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  set(libraries)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "SHARED_LIBRARY")
      list(APPEND libraries ${target})
    endif()
  endforeach()
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder ${subfolders})
    tavrin_collect_libraries(${subfolder} more)
    list(APPEND libraries ${more})
  endforeach()
  set(${result} ${libraries} PARENT_SCOPE)
endfunction()

tavrin_collect_libraries(${CMAKE_SOURCE_DIR}/platform platform_libraries)
foreach(library TavrinFramework ${platform_libraries})
  tavrin_check_headers(${library})
endforeach()
