tarvik_add_benchmark(bench_quick_open ${CMAKE_CURRENT_SOURCE_DIR}/bench_quick_open.cpp)
