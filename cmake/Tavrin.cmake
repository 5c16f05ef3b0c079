# Helpers shared by the folders of the project.

# tavrin_test(NAME SOURCES... LIBS libs...): one GoogleTest program, registered with CTest.
function(tavrin_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300)
endfunction()

# The build lays out a device image in ${TAVRIN_DEVICE_IMAGE}, mirroring where
# each product file lives on a device; a new simulated device starts as a copy
# of it.
set(TAVRIN_DEVICE_IMAGE ${CMAKE_BINARY_DIR}/device CACHE INTERNAL "")

# tavrin_install_to_device(TARGET DESTINATION dir [NAME file]): copies the
# target's output into the device image after every build of it.
function(tavrin_install_to_device target)
  cmake_parse_arguments(ARG "" "DESTINATION;NAME" "" ${ARGN})
  if(NOT ARG_NAME)
    set(ARG_NAME $<TARGET_FILE_NAME:${target}>)
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory "${TAVRIN_DEVICE_IMAGE}/${ARG_DESTINATION}"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${target}> "${TAVRIN_DEVICE_IMAGE}/${ARG_DESTINATION}/${ARG_NAME}"
    VERBATIM)
endfunction()

# tavrin_module_bundle(NAME TavrinTime IDENTIFIER com.hollowmere.Tavrin.TimePill
#                      PRINCIPAL_CLASS TavrinTimeModule SOURCES ... [LIBS ...] [DEFINITIONS ...]
#                      [DESTINATION dir] [IMAGE device-image-folder])
# Builds a module bundle: a shared library linked against TavrinFramework and
# an Info.plist naming its identifier, executable and principal class, laid
# out as NAME.bundle in the device's module folder (or DESTINATION).
function(tavrin_module_bundle)
  cmake_parse_arguments(ARG "" "NAME;IDENTIFIER;PRINCIPAL_CLASS;DESTINATION;IMAGE" "SOURCES;LIBS;DEFINITIONS" ${ARGN})
  if(NOT ARG_DESTINATION)
    set(ARG_DESTINATION "var/LIY/Tavrin/Modules")
  endif()
  if(NOT ARG_IMAGE)
    set(ARG_IMAGE ${TAVRIN_DEVICE_IMAGE})
  endif()
  set(bundle_dir "${ARG_DESTINATION}/${ARG_NAME}.bundle")
  add_library(${ARG_NAME} MODULE ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE TavrinFramework ${ARG_LIBS})
  target_compile_definitions(${ARG_NAME} PRIVATE ${ARG_DEFINITIONS})
  set_target_properties(${ARG_NAME} PROPERTIES PREFIX "" SUFFIX "")
  set(info "${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}.Info.plist")
  file(WRITE ${info}
"<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">
<plist version=\"1.0\">
<dict>
\t<key>CFBundleIdentifier</key>
\t<string>${ARG_IDENTIFIER}</string>
\t<key>CFBundleExecutable</key>
\t<string>${ARG_NAME}</string>
\t<key>NSPrincipalClass</key>
\t<string>${ARG_PRINCIPAL_CLASS}</string>
</dict>
</plist>
")
  add_custom_command(TARGET ${ARG_NAME} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory "${ARG_IMAGE}/${bundle_dir}"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${info} "${ARG_IMAGE}/${bundle_dir}/Info.plist"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${ARG_NAME}> "${ARG_IMAGE}/${bundle_dir}/${ARG_NAME}"
    VERBATIM)
endfunction()

# Module bundles that only tests install go into a device image of their own.
set(TAVRIN_TEST_DEVICE_IMAGE ${CMAKE_BINARY_DIR}/test-device CACHE INTERNAL "")

# tavrin_add_every_subdirectory(): adds every folder under the current source
# folder, in name order. Each folder is one part of the build and must have a
# CMakeLists.txt: a folder without one fails the configure rather than
# silently leaving its part out.
function(tavrin_add_every_subdirectory)
  file(GLOB entries LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT entries)
  foreach(entry ${entries})
    if(NOT IS_DIRECTORY ${entry})
      continue()
    endif()
    if(NOT EXISTS ${entry}/CMakeLists.txt)
      file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${entry})
      file(RELATIVE_PATH parent ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
      message(FATAL_ERROR "${folder} has no CMakeLists.txt: every folder of ${parent}/ is a part of the build")
    endif()
    add_subdirectory(${entry})
  endforeach()
endfunction()
