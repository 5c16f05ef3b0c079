# Every header compiles on its own: for each header of the module framework,
# of every platform library, of the host, the modules, the settings pane and
# the simulator, a generated source file includes that header alone (twice,
# so a missing include guard shows too), and the files are compiled as part
# of the ordinary build. A header that leans on something its includer
# happened to include first fails the build here.

# tavrin_header_check_sources(RESULT NAME HEADER...): the generated source files.
function(tavrin_header_check_sources result name)
  set(sources)
  foreach(header ${ARGN})
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${header})
    string(MAKE_C_IDENTIFIER ${relative} identifier)
    set(source ${CMAKE_BINARY_DIR}/header-check/${name}/${identifier}.cpp)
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
  set(${result} ${sources} PARENT_SCOPE)
endfunction()

# tavrin_check_header_object(NAME SOURCES LIBS): compiles the sources with
# the libraries' include directories and definitions.
function(tavrin_check_header_object name sources)
  add_library(${name}_headers OBJECT ${sources})
  target_link_libraries(${name}_headers PRIVATE ${ARGN})
  target_include_directories(${name}_headers PRIVATE ${CMAKE_SOURCE_DIR})
  # Only whether it compiles matters.
  target_compile_options(${name}_headers PRIVATE -O0 -g0)
endfunction()

# tavrin_check_headers(TARGET): the headers in the target's own folder, with
# the target's public include directories and dependencies.
function(tavrin_check_headers target)
  get_target_property(folder ${target} SOURCE_DIR)
  file(GLOB headers CONFIGURE_DEPENDS ${folder}/*.h)
  if(NOT headers)
    return()
  endif()
  tavrin_header_check_sources(sources ${target} ${headers})
  tavrin_check_header_object(${target} "${sources}" ${target})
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

# tavrin_check_header_tree(NAME FOLDER LIB...): every header below the folder,
# subfolders included, with the libraries its code builds with. The folders
# below hold programs, object libraries and bundles, whose headers are not
# tied to one shared library.
function(tavrin_check_header_tree name folder)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  if(NOT headers)
    return()
  endif()
  tavrin_header_check_sources(sources ${name} ${headers})
  tavrin_check_header_object(${name} "${sources}" ${ARGN})
endfunction()

# The live device's web server reads its headers from cpp-httplib; the
# imported target is local to sim/live, so it is looked up again here.
pkg_check_modules(HTTPLIB_HEADERS REQUIRED IMPORTED_TARGET cpp-httplib)

tavrin_check_header_tree(host host Tavrin TavrinHookObjects TavrinStartupObjects)
tavrin_check_header_tree(modules modules TavrinFramework ${platform_libraries})
tavrin_check_header_tree(prefs prefs TavrinPrefsObjects)
tavrin_check_header_tree(sim sim sim_live sim_supervisor sim_settings sim_soak sim_state sim_scenario
  ${platform_libraries} PkgConfig::HTTPLIB_HEADERS)
