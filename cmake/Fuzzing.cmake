# Long fuzzing sessions: with clang, SKYRAMP_FUZZ_INSTRUMENT builds every target with libFuzzer's
# coverage hooks under AddressSanitizer and UBSan, so the fuzz targets under tests/fuzz see into the
# readers they drive (see the README). Off for ordinary builds.
option(SKYRAMP_FUZZ_INSTRUMENT "Instrument the whole build for coverage-guided fuzzing with sanitizers (clang)" OFF)
if(SKYRAMP_FUZZ_INSTRUMENT)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "SKYRAMP_FUZZ_INSTRUMENT needs clang (configure with CXX=clang++ CC=clang)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
