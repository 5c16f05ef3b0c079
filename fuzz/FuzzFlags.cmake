# Instruments every library of the fuzz build for libFuzzer's coverage and
# for the address and undefined-behaviour sanitizers; the fuzz programs
# themselves link libFuzzer's driver (fuzz/CMakeLists.txt).
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "TAVRIN_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++")
endif()
set(TAVRIN_FUZZ_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
add_compile_options(${TAVRIN_FUZZ_SANITIZERS} -fsanitize=fuzzer-no-link)
add_link_options(${TAVRIN_FUZZ_SANITIZERS})
