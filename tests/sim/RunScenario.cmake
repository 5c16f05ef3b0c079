# Runs one scenario through tavrin-sim and checks what its header asks for:
#
#   # ctest-exit: 2                  the exit status (default 0)
#   # ctest-output: REGEX            output (standard output and error) must match; repeatable
#   # ctest-image: product           the device images: product (default),
#                                    test-modules (product and the tests' module bundles)
#                                    or none (the platform alone)
#
# Called as: cmake -DSIM=... -DSCENARIO=... -DPRODUCT_IMAGE=... -DTEST_IMAGES=a|b
#                  -DOUTPUT_DIR=... -P RunScenario.cmake

file(STRINGS "${SCENARIO}" directives REGEX "^# ctest-")
set(expected_exit 0)
set(patterns)
set(image product)
foreach(line IN LISTS directives)
  if(line MATCHES "^# ctest-exit: *([0-9]+)")
    set(expected_exit ${CMAKE_MATCH_1})
  elseif(line MATCHES "^# ctest-output: *(.*)$")
    list(APPEND patterns "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^# ctest-image: *([a-z-]+)")
    set(image ${CMAKE_MATCH_1})
  endif()
endforeach()

string(REPLACE "|" ":" test_images "${TEST_IMAGES}")
if(image STREQUAL "product")
  set(images "${PRODUCT_IMAGE}")
elseif(image STREQUAL "test-modules")
  set(images "${PRODUCT_IMAGE}:${test_images}")
else()
  # An empty list: no image at all.
  set(images ":")
endif()

file(MAKE_DIRECTORY "${OUTPUT_DIR}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env "TAVRIN_DEVICE_IMAGE=${images}" "${SIM}" script "${SCENARIO}"
  WORKING_DIRECTORY "${OUTPUT_DIR}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 240)
set(output "${out}${err}")
if(NOT status STREQUAL expected_exit)
  message(FATAL_ERROR "tavrin-sim exited with ${status}, expected ${expected_exit}:\n${output}")
endif()
foreach(pattern IN LISTS patterns)
  if(NOT output MATCHES "${pattern}")
    message(FATAL_ERROR "the output does not match '${pattern}':\n${output}")
  endif()
endforeach()
