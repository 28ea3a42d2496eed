# Opening a large project in the whole IDE window (plain executable).
qt_add_executable(bench_project_open ${CMAKE_CURRENT_LIST_DIR}/bench_project_open.cpp)
target_link_libraries(bench_project_open PRIVATE tarvikide Qt6::Test)
set_target_properties(bench_project_open PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
