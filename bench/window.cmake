# The whole IDE window against a minimal Qt Widgets program, same source, same flags.
qt_add_executable(bench_window_ide ${CMAKE_CURRENT_LIST_DIR}/window_bench.cpp)
target_compile_definitions(bench_window_ide PRIVATE TARVIK_BENCH_IDE)
target_link_libraries(bench_window_ide PRIVATE tarvikide Qt6::Test)
qt_add_executable(bench_window_minimal ${CMAKE_CURRENT_LIST_DIR}/window_bench.cpp)
target_link_libraries(bench_window_minimal PRIVATE Qt6::Widgets Qt6::Test)
set_target_properties(bench_window_ide bench_window_minimal PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
