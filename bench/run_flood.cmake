# The debug console following a program that prints without end, one that
# prints a line of a million characters, and a stop during the flood.
qt_add_executable(bench_run_flood ${CMAKE_CURRENT_LIST_DIR}/bench_run_flood.cpp)
target_link_libraries(bench_run_flood PRIVATE tarvikide)
set_target_properties(bench_run_flood PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
if(TARGET fake_tarvik)
  add_dependencies(bench_run_flood fake_tarvik)
endif()
