# A terminal session taking in a million lines of command output, against the
# same command writing to /dev/null.
qt_add_executable(bench_terminal_ingest ${CMAKE_CURRENT_LIST_DIR}/bench_terminal_ingest.cpp)
target_link_libraries(bench_terminal_ingest PRIVATE tarvikide)
set_target_properties(bench_terminal_ingest PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
