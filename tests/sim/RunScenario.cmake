# Runs one scenario through tavrin-sim and checks what its header asks for:
#
#   # ctest-exit: 2                  the exit status (default 0)
#   # ctest-output: REGEX            output (standard output and error) must match; repeatable
#   # ctest-png: FILE WIDTHxHEIGHT    a picture the scenario wrote has that size in pixels; repeatable
#   # ctest-image: product           the device images: product (default),
#                                    test-modules (product and the tests' module bundles)
#                                    or none (the platform alone)
#
# Called as: cmake -DSIM=... -DSCENARIO=... -DPRODUCT_IMAGE=... -DTEST_IMAGES=a|b
#                  -DOUTPUT_DIR=... -P RunScenario.cmake

file(STRINGS "${SCENARIO}" directives REGEX "^# ctest-")
set(expected_exit 0)
set(patterns)
set(pictures)
set(image product)
foreach(line IN LISTS directives)
  if(line MATCHES "^# ctest-exit: *([0-9]+)")
    set(expected_exit ${CMAKE_MATCH_1})
  elseif(line MATCHES "^# ctest-output: *(.*)$")
    list(APPEND patterns "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^# ctest-png: *([^ ]+) +([0-9]+x[0-9]+)")
    list(APPEND pictures "${CMAKE_MATCH_1}=${CMAKE_MATCH_2}")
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
# A picture of an earlier run must not stand in for this one's.
foreach(picture IN LISTS pictures)
  string(REGEX REPLACE "=.*$" "" name "${picture}")
  file(REMOVE "${OUTPUT_DIR}/${name}")
endforeach()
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
# A PNG's width and height are the two big-endian words after its signature
# and the header chunk's length and type.
foreach(picture IN LISTS pictures)
  string(REGEX MATCH "^(.*)=([0-9]+)x([0-9]+)$" _ "${picture}")
  set(path "${OUTPUT_DIR}/${CMAKE_MATCH_1}")
  set(expected "${CMAKE_MATCH_2}x${CMAKE_MATCH_3}")
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "the scenario wrote no picture ${CMAKE_MATCH_1}")
  endif()
  file(READ "${path}" header OFFSET 16 LIMIT 8 HEX)
  string(SUBSTRING "${header}" 0 8 width_hex)
  string(SUBSTRING "${header}" 8 8 height_hex)
  math(EXPR width "0x${width_hex}")
  math(EXPR height "0x${height_hex}")
  if(NOT "${width}x${height}" STREQUAL expected)
    message(FATAL_ERROR "${path} is ${width}x${height} pixels, expected ${expected}")
  endif()
endforeach()
